// One run of the editor in a window: open it at a whole multiple of the
// screen that fits the display, run the editor with this host, and close
// the window on every way out.
#include "hosts/window/window_session.h"

#include <SDL2/SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosts/common/program_runner.h"
#include "hosts/common/recovery.h"
#include "hosts/common/session.h"
#include "hosts/window/display_depth.h"
#include "hosts/window/lost_display.h"
#include "hosts/window/program_window.h"
#include "hosts/window/screen_fit.h"
#include "hosts/window/window_host.h"
#include "platform/dos_errors.h"
#include "platform/machine.h"

namespace pk {
namespace {

// Starts `argv` and keeps the window drawn until it ends; the result is 0
// once the program ran, a DOS error code when it could not start.
int run_beside_window(win::WindowHost& host, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  if (pid < 0) return 8;  // not enough memory to start it
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    host.keep_window_alive(100);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 127 ? kDosFileNotFound : 0;
}

struct Sdl {
  SDL_Window* window = nullptr;
  ~Sdl() {
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

}  // namespace

int run_in_window(Machine& m, const SessionOptions& options, const std::function<int()>& body) {
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the click that focuses counts
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // SIGINT and SIGTERM end the program as they do in the terminal; SDL
  // would make them a close request, which a prompt could leave unanswered.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
  };
  const char* asked = set("SDL_VIDEODRIVER");
  const char* x_display = set("DISPLAY");
  const char* wayland_display = set("WAYLAND_DISPLAY");
  if (!asked) {
    if (!x_display && !wayland_display) {
      std::fprintf(stderr,
                   "plotkit: cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY "
                   "are not set)\n");
      return 1;
    }
    // A Wayland display by a plain name is a socket in XDG_RUNTIME_DIR:
    // without that folder the Wayland library's own line ("error:
    // XDG_RUNTIME_DIR is invalid or not set") would be all the user heard.
    const char* runtime = set("XDG_RUNTIME_DIR");
    if (wayland_display && wayland_display[0] != '/' && !(runtime && runtime[0] == '/')) {
      if (!x_display) {
        std::fprintf(stderr,
                     "plotkit: cannot open a window: the display %s could not be opened "
                     "(XDG_RUNTIME_DIR, where its socket is, is not set)\n",
                     wayland_display);
        return 1;
      }
      wayland_display = nullptr;
    }
    // With only an X display, SDL's look for a Wayland one would print a
    // line of its own on the way.
    if (!wayland_display) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    if (!asked && (x_display || wayland_display)) {
      std::fprintf(stderr,
                   "plotkit: cannot open a window: the display %s could not be opened (%s)\n",
                   wayland_display ? wayland_display : x_display, SDL_GetError());
    } else {
      std::fprintf(stderr, "plotkit: cannot open a window: %s\n", SDL_GetError());
    }
    return 1;
  }
  Sdl sdl;
  // Without any display SDL falls back to drawing into memory, which no one
  // sees: that is no window, unless SDL_VIDEODRIVER asks for it by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !asked) {
    std::fprintf(stderr, "plotkit: cannot open a window: the display %s could not be opened\n",
                 wayland_display ? wayland_display : x_display);
    return 1;
  }
  // The window draws into its own surface, which X shows a rectangle at a
  // time; SDL's default would put a renderer behind it that draws the
  // whole window for every change.
  if (driver && !std::strcmp(driver, "x11")) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Rect usable{0, 0, kGraphicsWidthPx, kGraphicsHeightPx};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int scale = win::initial_scale(usable.w, usable.h);
  sdl.window = SDL_CreateWindow("plotkit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kGraphicsWidthPx * scale, kGraphicsHeightPx * scale,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!sdl.window || !SDL_GetWindowSurface(sdl.window)) {
    const std::string error = SDL_GetError();
    if (const int depth = driver && !std::strcmp(driver, "x11") ? win::x_display_depth() : 0;
        depth > 0 && !win::depth_supported(depth)) {
      std::fprintf(stderr,
                   "plotkit: cannot open a window: the display %s has a depth of %d bits, "
                   "which is not supported (16, 24 or 32 bits are)\n",
                   x_display ? x_display : "", depth);
    } else {
      std::fprintf(stderr, "plotkit: cannot open a window: %s\n", error.c_str());
    }
    return 1;
  }
  SDL_SetWindowMinimumSize(sdl.window, kGraphicsWidthPx, kGraphicsHeightPx);
  SDL_ShowCursor(SDL_DISABLE);  // the machine draws its own pointer
  if (!options.recovery_home.empty())
    win::watch_for_lost_display(options.recovery_home + "/" + RecoveryKeeper::kFolder);
  SDL_StartTextInput();

  win::WindowHost host(sdl.window);
  if (const std::string notice = host.font().missing_notice(); !notice.empty())
    std::fprintf(stderr, "plotkit: %s\n", notice.c_str());
  // A desktop mouse has two buttons: the reading of a Microsoft-style driver.
  m.host_mouse_present(true, 2);
  const char* shell = std::getenv("SHELL");
  const auto run_program = [&](const ProgramRequest& request) {
    const ProgramCommand cmd = command_for(request, m.dos(), shell);
    const int result =
        run_beside_window(host, win::in_terminal_emulator(cmd.argv, std::getenv("TERMINAL")));
    host.after_program(m);
    return result;
  };
  return run_session(m, host, options, run_program, body);
}

}  // namespace pk

#include "hosts/window/lost_display.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "hosts/common/recovery.h"

// Last, so that Xlib's macros meet no other header.
#include <X11/Xlib.h>
#include <wayland-client.h>

namespace pk::win {
namespace {

std::string g_recovery_dir;

// What may run while the display's library unwinds: no allocation that
// could meet a half-done one, plain writes.
void say(const char* text) {
  for (size_t n = std::char_traits<char>::length(text); n > 0;) {
    const ssize_t w = ::write(STDERR_FILENO, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<size_t>(w);
  }
}

[[noreturn]] void end_on_lost_display(const char* display) {
  const bool kept = keep_recovery_copy_at_once();
  say("plotkit: the display ");
  say(display && *display ? display : "");
  say(" was lost");
  if (kept) {
    say("; the unsaved edits are kept in ");
    say(g_recovery_dir.c_str());
  }
  say("\n");
  ::_exit(1);
}

// Xlib's own handler says "X connection to … broken" and ends the process
// with nothing kept; this one may not return either.
int on_x_io_error(Display* display) {
  end_on_lost_display(display ? XDisplayString(display) : std::getenv("DISPLAY"));
}

}  // namespace

void watch_for_lost_display(const std::string& recovery_dir) {
  g_recovery_dir = recovery_dir;
  XSetIOErrorHandler(on_x_io_error);
}

void end_if_display_lost(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return;
  if (info.subsystem == SDL_SYSWM_WAYLAND && info.info.wl.display &&
      wl_display_get_error(info.info.wl.display) != 0)
    end_on_lost_display(std::getenv("WAYLAND_DISPLAY"));
}

}  // namespace pk::win

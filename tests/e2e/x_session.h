// The real plotkit in a window on an X server of its own: Xvfb on a free
// display number, plotkit --window on it, real pointer and key events
// through xdotool (XTEST) and screenshots of the window through ImageMagick.
// Every wait polls with a bounded timeout.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_session.h"

namespace pk::e2e {

inline bool have_program(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool x_tools_available() {
  return have_program("Xvfb") && have_program("xdotool") && have_program("import");
}

// Polls `done` every 50 ms until it holds or `timeout_ms` passed.
inline bool poll_until(const std::function<bool()>& done, int timeout_ms = 15000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Starts `argv` with `env` added to this process's environment, in `dir`.
// `output` and `errors`, when given, are the files its standard output and
// standard error go to.
inline pid_t spawn(const std::vector<std::string>& argv,
                   const std::vector<std::pair<std::string, std::string>>& env,
                   const std::string& dir, const std::string& output = "",
                   const std::string& errors = "") {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  for (const auto& [path, stream] : {std::pair{output, STDOUT_FILENO}, {errors, STDERR_FILENO}}) {
    if (path.empty()) continue;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::dup2(fd, stream) < 0) ::_exit(126);
    ::close(fd);
  }
  for (const auto& [k, v] : env) {
    if (v.empty()) {
      ::unsetenv(k.c_str());
    } else {
      ::setenv(k.c_str(), v.c_str(), 1);
    }
  }
  if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// Sends WM_DELETE_WINDOW to `window` (defined where Xlib's macros can do
// no harm to other headers).
void send_close_request(const std::string& display, unsigned long window);

class XServer {
 public:
  // Xvfb picks a free display number itself and writes it to a pipe.
  explicit XServer(const std::string& screen = "1024x768x24") {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
                  "tcp", "-noreset"},
                 {}, "");
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end && number.find('\n') == std::string::npos) {
      if (::poll(&p, 1, 200) <= 0) continue;
      char buf[16];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') != std::string::npos)
      display_ = ":" + number.substr(0, number.find('\n'));
  }
  ~XServer() { end(); }
  // Ends the server, as a desktop session that goes away does.
  void end() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return !display_.empty(); }
  const std::string& display() const { return display_; }
  pid_t pid() const { return pid_; }
  // A command line of the X tools on this display.
  std::string x(const std::string& command) const {
    return run("DISPLAY=" + display_ + " " + command + " 2>/dev/null");
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A session's own folder in the temporary directory, with home/ (the
// program directory) in it; gone with all it holds at the end, after the
// session's process (a member destroyed after its owner's destructor ran).
class RunDir {
 public:
  explicit RunDir(const std::string& kind) {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("plotkit-" + kind + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_ / "home");
  }
  ~RunDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  RunDir(const RunDir&) = delete;
  RunDir& operator=(const RunDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// plotkit --window on `server`, with its own program and data directories.
class PlotkitWindow {
 public:
  explicit PlotkitWindow(const XServer& server) : server_(server), run_dir_("window") {}
  ~PlotkitWindow() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PlotkitWindow(const PlotkitWindow&) = delete;
  PlotkitWindow& operator=(const PlotkitWindow&) = delete;

  const std::filesystem::path& dir() const { return run_dir_.path(); }
  // Runs this program instead of the build tree's, e.g. an installed one.
  void use_binary(const std::string& path) { binary_ = path; }
  // Its standard output goes to `path`, not a terminal, as from a desktop.
  void keep_output_in(const std::filesystem::path& path) { output_ = path.string(); }
  // Its standard error goes to `path`.
  void keep_errors_in(const std::filesystem::path& path) { errors_ = path.string(); }

  // Starts it and waits for its window; false when none came.
  bool start(const std::vector<std::string>& args = {},
             std::vector<std::pair<std::string, std::string>> env = {}) {
    std::vector<std::string> argv = {binary_, "--window"};
    argv.insert(argv.end(), args.begin(), args.end());
    env.insert(env.end(), {{"DISPLAY", server_.display()},
                           {"WAYLAND_DISPLAY", ""},
                           {"SDL_VIDEODRIVER", "x11"},
                           // The X and SDL libraries keep allocations to the end.
                           {"ASAN_OPTIONS", "detect_leaks=0"},
                           {"PLOTKIT_HOME", (dir() / "home").string()}});
    pid_ = spawn(argv, env, dir().string(), output_, errors_);
    return poll_until([&] {
      // By the process: the title names the map.
      const std::string id =
          server_.x("xdotool search --onlyvisible --pid " + std::to_string(pid_));
      if (id.empty()) return false;
      window_ = std::stoul(id);
      const std::string geo =
          server_.x("xdotool getwindowgeometry --shell " + std::to_string(window_));
      const size_t xs = geo.find("X="), ys = geo.find("Y=");
      if (xs == std::string::npos || ys == std::string::npos) return false;
      x_ = std::atoi(geo.c_str() + xs + 2);
      y_ = std::atoi(geo.c_str() + ys + 2);
      return true;
    });
  }

  // Pointer and keys, in machine pixels of the unscaled window. The X
  // server takes XTEST events in order, so no move waits for the last.
  void xdotool(const std::string& args) const { server_.x("xdotool " + args); }
  std::string at(int x_px, int y_px) const {
    return std::to_string(x_ + x_px) + " " + std::to_string(y_ + y_px);
  }
  void move(int x_px, int y_px) const { xdotool("mousemove " + at(x_px, y_px)); }
  void click(int x_px, int y_px, int button = 1) const {
    xdotool("mousemove " + at(x_px, y_px) + " click " + std::to_string(button));
  }
  void drag(int x1, int y1, int x2, int y2) const {
    xdotool("mousemove " + at(x1, y1) + " mousedown 1 mousemove " +
            at((x1 + x2) / 2, (y1 + y2) / 2) + " mousemove " + at(x2, y2) + " mouseup 1");
  }
  // UTF-8 text; "\r" is the Return key.
  void type(const std::string& text) const {
    size_t from = 0;
    while (from < text.size()) {
      const size_t cr = text.find('\r', from);
      const std::string part = text.substr(from, cr == std::string::npos ? cr : cr - from);
      if (!part.empty()) xdotool("type --delay 30 " + shell_quote(part));
      if (cr == std::string::npos) break;
      xdotool("key Return");
      from = cr + 1;
    }
  }
  void key(const std::string& name) const { xdotool("key " + name); }
  // As a user drags the window's corner: a new size in pixels.
  void resize(int width_px, int height_px) const {
    xdotool("windowsize " + std::to_string(window_) + " " + std::to_string(width_px) + " " +
            std::to_string(height_px));
  }

  // The window's size in pixels, as the X server has it.
  std::pair<int, int> size() const {
    const std::string geo =
        server_.x("xdotool getwindowgeometry --shell " + std::to_string(window_));
    const size_t ws = geo.find("WIDTH="), hs = geo.find("HEIGHT=");
    if (ws == std::string::npos || hs == std::string::npos) return {0, 0};
    return {std::atoi(geo.c_str() + ws + 6), std::atoi(geo.c_str() + hs + 7)};
  }

  // The window's content as a PNG file.
  bool screenshot(const std::string& path) const {
    server_.x("import -window " + std::to_string(window_) + " " + shell_quote("png:" + path));
    return std::filesystem::exists(path);
  }

  // The title as a desktop shows it (its UTF-8 name).
  std::string title() const {
    std::string name =
        server_.x("LC_ALL=C.UTF-8 xprop -id " + std::to_string(window_) +
                  " -notype _NET_WM_NAME | sed -n 's/^[^\\\"]*\\\"\\(.*\\)\\\"$/\\1/p'");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }

  // The legacy WM_NAME as xprop prints it in `locale`, type and all.
  std::string legacy_name(const std::string& locale) const {
    std::string line =
        server_.x("LC_ALL=" + locale + " xprop -id " + std::to_string(window_) + " WM_NAME");
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }

  // What a window manager sends for the window's close button.
  void request_close() const { send_close_request(server_.display(), window_); }

  // Waits for the program to end; its exit status, or -1 if it did not.
  int wait_exit(int timeout_ms = 10000) {
    int status = 0;
    const bool ended =
        poll_until([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, timeout_ms);
    if (!ended) return -1;
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  pid_t pid() const { return pid_; }
  // The X window and its top left on the screen.
  unsigned long window() const { return window_; }
  int left_px() const { return x_; }
  int top_px() const { return y_; }

 private:
  const XServer& server_;
  RunDir run_dir_;
  std::string binary_ = plotkit_binary();
  std::string output_, errors_;
  pid_t pid_ = -1;
  bool exited_ = false;
  unsigned long window_ = 0;
  int x_ = 0, y_ = 0;
};

}  // namespace pk::e2e

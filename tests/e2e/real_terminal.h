// The real plotkit in a real terminal emulator (xterm, rxvt-unicode, kitty,
// GNU screen in an xterm) on an X server of its own, driven through xdotool
// as a person drives it: clicks held as long as a hand holds them, drags,
// typed keys. What the terminal shows is not read back as text; each step
// waits until the window's picture has changed and settled, and the
// results are read from the files the session leaves.
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/map_files.h"
#include "e2e/x_session.h"

namespace pk::e2e {

struct TerminalEmulator {
  const char* name;
  const char* program;
};

// Test names and messages show the terminal's name.
inline void PrintTo(const TerminalEmulator& t, std::ostream* os) { *os << t.name; }

inline constexpr TerminalEmulator kTerminalEmulators[] = {
    {"xterm", "xterm"}, {"rxvt-unicode", "urxvt"}, {"kitty", "kitty"}};

// Writes dir/session.sh: plotkit with `args` in `dir`, then a note in
// end.txt whether the terminal's modes came back and the exit status, and
// a shell that keeps the window open. Returns its path.
inline std::string write_session_script(const std::filesystem::path& dir,
                                        const std::string& args = "") {
  const std::string script =
      "cd " + shell_quote(dir.string()) + "\na=$(stty -g)\nPLOTKIT_HOME=" +
      shell_quote((dir / "home").string()) + " " + shell_quote(plotkit_binary()) + args +
      " 2>stderr.txt\ns=$?\n[ \"$a\" = \"$(stty -g)\" ] && echo TTY-RESTORED >>end.txt\n"
      "echo EXIT=$s >>end.txt\nexec sleep 600\n";
  std::ofstream(dir / "session.sh") << script;
  return (dir / "session.sh").string();
}

// Starts a terminal emulator's `argv` on `server`, in `dir`, with a plain
// environment of its own.
inline pid_t spawn_terminal(const XServer& server, const std::vector<std::string>& argv,
                            const std::filesystem::path& dir) {
  return spawn(argv,
               {{"DISPLAY", server.display()},
                {"LC_ALL", "C.UTF-8"},
                {"TERM", ""},
                {"COLORTERM", ""},
                {"TMUX", ""},
                {"LIBGL_ALWAYS_SOFTWARE", "1"},
                {"ASAN_OPTIONS", "detect_leaks=0"}},
               dir.string());
}

// Where `window` is and how large, from xdotool; false when it is not known.
struct WindowGeometry {
  int x = -1, y = -1, width = 0, height = 0;
};
inline bool window_geometry(const XServer& server, unsigned long window, WindowGeometry* g) {
  const std::string geo = server.x("xdotool getwindowgeometry --shell " + std::to_string(window));
  const auto value = [&](const char* key) {
    const size_t at = geo.find(std::string("\n") + key + "=");
    return at == std::string::npos ? -1 : std::atoi(geo.c_str() + at + std::strlen(key) + 2);
  };
  *g = {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
  return g->x >= 0 && g->width > 0 && g->height > 0;
}

class RealTerminal {
 public:
  RealTerminal(const XServer& server, const TerminalEmulator& emulator)
      : server_(server), emulator_(emulator), run_dir_("term") {}
  ~RealTerminal() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  RealTerminal(const RealTerminal&) = delete;
  RealTerminal& operator=(const RealTerminal&) = delete;

  const std::filesystem::path& dir() const { return run_dir_.path(); }

  // Opens the terminal, 80 x 25 cells without a border, running plotkit
  // under a shell that notes afterwards whether the terminal's modes came
  // back and the exit status (in end.txt); false when no window came.
  bool start() {
    const std::string session = write_session_script(dir());
    std::vector<std::string> argv;
    const std::string program = emulator_.program;
    if (program == "kitty") {
      argv = {"kitty",
              "--config",
              "NONE",
              "-o",
              "initial_window_width=80c",
              "-o",
              "initial_window_height=25c",
              "-o",
              "window_padding_width=0",
              "-o",
              "remember_window_size=no",
              "sh",
              session};
    } else if (program == "screen") {
      // GNU screen in an xterm: TERM=screen, whose terminfo has no bce.
      // autodetach off: when the xterm goes, screen ends with it and hangs
      // up on plotkit, instead of living on detached with plotkit inside.
      std::ofstream(dir() / "screenrc") << "startup_message off\nvbell off\nautodetach off\n";
      argv = {"xterm", "-b",     "0", "-geometry", "80x25", "-e", "screen", "-c",
              (dir() / "screenrc").string(), "sh", session};
    } else {
      argv = {program, "-b", "0", "-geometry", "80x25", "-e", "sh", session};
      if (program == "urxvt") argv.insert(argv.begin() + 1, "+sb");
    }
    pid_ = spawn_terminal(server_, argv, dir());
    return poll_until(
        [&] {
          const std::string ids =
              server_.x("xdotool search --onlyvisible --pid " + std::to_string(pid_));
          if (ids.empty()) return false;
          window_ = std::stoul(ids);
          WindowGeometry g;
          if (!window_geometry(server_, window_, &g)) return false;
          x_ = g.x, y_ = g.y;
          cell_w_ = g.width / 80.0, cell_h_ = g.height / 25.0;
          return cell_w_ > 0 && cell_h_ > 0;
        },
        20000);
  }

  // The middle of a cell on the X screen (`nudge_px` to the left of it).
  std::string at(int row, int col, int nudge_px = 0) const {
    return std::to_string(x_ + static_cast<int>((col + 0.5) * cell_w_) - nudge_px) + " " +
           std::to_string(y_ + static_cast<int>((row + 0.5) * cell_h_));
  }
  // The pointer to a cell as a hand brings it there, moving: a terminal
  // learns where it is from motion (kitty reports a press with no motion
  // before it at the window's corner).
  std::string move_to(int row, int col) const {
    return "mousemove " + at(row, col, 2) + " sleep 0.03 mousemove " + at(row, col) + " sleep 0.05";
  }
  void xdotool(const std::string& args) const { server_.x("xdotool " + args); }

  // A click as a hand makes it: the button held 120 ms.
  void click(int row, int col, int button = 1) const {
    xdotool(move_to(row, col) + " mousedown " + std::to_string(button) + " sleep 0.12 mouseup " +
            std::to_string(button));
  }
  // A fast drag: pressed, moved over the cells between in a few steps, let go.
  void drag(int row1, int col1, int row2, int col2) const {
    std::string moves;
    for (int step = 1; step <= 4; ++step)
      moves += " mousemove " +
               at(row1 + (row2 - row1) * step / 4, col1 + (col2 - col1) * step / 4) + " sleep 0.02";
    xdotool(move_to(row1, col1) + " mousedown 1 sleep 0.05" + moves + " sleep 0.05 mouseup 1");
  }
  // Keys go to the window under the pointer (there is no window manager).
  void type(const std::string& text) const {
    xdotool(move_to(10, 40) + " type --delay 60 " + shell_quote(text));
  }
  void key(const std::string& name) const { xdotool(move_to(10, 40) + " key --delay 60 " + name); }

  // The picture of the window, or of `rows` x `cols` cells from (row, col)
  // of it, as a digest.
  std::string picture(int row = 0, int col = 0, int rows = 25, int cols = 80) const {
    return server_.x("import -window " + std::to_string(window_) + " -crop " +
                     crop(row, col, rows, cols) + " rgb:- | md5sum");
  }
  // How many colours those cells show: one where nothing has been drawn.
  int colours(int row, int col, int rows, int cols) const {
    return std::atoi(server_.x("import -window " + std::to_string(window_) + " -crop " +
                               crop(row, col, rows, cols) + " -format %k info:")
                         .c_str());
  }
  // How many pixels of `rows` x `cols` cells from (row, col) are of the
  // colour `hex` ("FFFFFF").
  long pixels_of(const std::string& hex, int row, int col, int rows, int cols) const {
    const std::string histogram =
        server_.x("import -window " + std::to_string(window_) + " -crop " +
                  crop(row, col, rows, cols) + " -depth 8 -format %c histogram:info:-");
    for (size_t at = histogram.find("#" + hex); at != std::string::npos;) {
      const size_t line = histogram.rfind('\n', at);
      return std::atol(histogram.c_str() + (line == std::string::npos ? 0 : line + 1));
    }
    return 0;
  }
  // Waits until the cells differ from `before` (their picture) and the
  // window then holds still.
  bool wait_changed(const std::string& before, int row = 0, int col = 0, int rows = 25,
                    int cols = 80, int timeout_ms = 15000) const {
    std::string last;
    int same = 0;
    return poll_until(
        [&] {
          const std::string now = picture();
          same = now == last ? same + 1 : 0;
          last = now;
          return same >= 2 && picture(row, col, rows, cols) != before;
        },
        timeout_ms);
  }
  // Waits until the window holds still.
  bool wait_settled(int timeout_ms = 15000) const {
    return wait_changed("", 0, 0, 25, 80, timeout_ms);
  }
  // Waits until plotkit's first screen shows (its menu rows are drawn) and
  // holds still. The terminal's window is blank, and still, for as long as
  // plotkit takes to start (seconds under load); a click then goes to the
  // terminal itself, before plotkit has asked for the mouse, and the first
  // frame coming after it looks like the click's answer. The mouse is asked
  // for ahead of the first frame on the same stream, so once the frame shows
  // every click is reported.
  bool wait_started(int timeout_ms = 30000) const {
    return poll_until([&] { return colours(21, 0, 3, 80) > 1; }, timeout_ms) &&
           wait_settled(timeout_ms);
  }

  // The window's picture as a PNG file, for a failure's message.
  std::string screenshot(const std::string& name) const {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    server_.x("import -window " + std::to_string(window_) + " " + shell_quote("png:" + path));
    return path;
  }

  std::string end_notes() const { return read_bytes(dir() / "end.txt"); }
  std::string errors() const { return read_bytes(dir() / "stderr.txt"); }
  bool wait_end(int timeout_ms = 15000) const {
    return poll_until([&] { return end_notes().find("EXIT=") != std::string::npos; }, timeout_ms);
  }

 private:
  // `rows` x `cols` cells from (row, col) as an X geometry.
  std::string crop(int row, int col, int rows, int cols) const {
    return std::to_string(static_cast<int>(cols * cell_w_)) + "x" +
           std::to_string(static_cast<int>(rows * cell_h_)) + "+" +
           std::to_string(static_cast<int>(col * cell_w_)) + "+" +
           std::to_string(static_cast<int>(row * cell_h_));
  }

  const XServer& server_;
  TerminalEmulator emulator_;
  RunDir run_dir_;
  pid_t pid_ = -1;
  unsigned long window_ = 0;
  int x_ = 0, y_ = 0;
  double cell_w_ = 0, cell_h_ = 0;
};

}  // namespace pk::e2e

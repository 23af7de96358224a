// The real plotkit --pixels in a terminal emulator that draws pictures
// (xterm as a VT340 for sixel, kitty for its graphics protocol) on an X
// server of its own, driven through xdotool at pixels of the picture, and
// read back as screenshots of the window's cell area.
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
#include "e2e/real_terminal.h"
#include "e2e/x_session.h"
#include "hosts/common/png_file.h"

namespace pk::e2e {

struct PictureEmulator {
  const char* name;
  const char* program;
  bool sixel;  // else kitty graphics
};

inline void PrintTo(const PictureEmulator& t, std::ostream* os) { *os << t.name; }

inline constexpr PictureEmulator kPictureEmulators[] = {{"xterm", "xterm", true},
                                                        {"kitty", "kitty", false}};

// xterm's Sony 8 x 16 font: a text cell of the picture on each of its cells.
inline constexpr const char* kXtermFont =
    "-sony-fixed-medium-r-normal--16-120-100-100-c-80-iso8859-1";

class PictureTerminal {
 public:
  PictureTerminal(const XServer& server, const PictureEmulator& emulator)
      : server_(server), emulator_(emulator), run_dir_("picture") {}
  ~PictureTerminal() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PictureTerminal(const PictureTerminal&) = delete;
  PictureTerminal& operator=(const PictureTerminal&) = delete;

  const std::filesystem::path& dir() const { return run_dir_.path(); }

  // Opens the terminal (kitty in its font of `kitty_font_pt`, 80 columns
  // of rows()) running plotkit --pixels under a shell that notes afterwards
  // whether the terminal's modes came back and the exit status (end.txt).
  bool start(int kitty_font_pt = 11) {
    const std::string session = write_session_script(dir(), " --pixels");
    std::vector<std::string> argv;
    const std::string program = emulator_.program;
    if (program == "kitty") {
      argv = {"kitty",
              "--config",
              "NONE",
              "-o",
              "font_size=" + std::to_string(kitty_font_pt),
              "-o",
              "initial_window_width=80c",
              "-o",
              "initial_window_height=" + std::to_string(rows()) + "c",
              "-o",
              "window_padding_width=0",
              "-o",
              "remember_window_size=no",
              "sh",
              session};
    } else {
      argv = {"xterm",    "-ti",  "vt340", "-xrm",      "XTerm*numColorRegisters: 256", "-fn",
              kXtermFont, "-b",   "0",     "-geometry", "80x" + std::to_string(rows()), "-e",
              "sh",       session};
    }
    pid_ = spawn_terminal(server_, argv, dir());
    return poll_until(
        [&] {
          const std::string ids =
              server_.x("xdotool search --onlyvisible --pid " + std::to_string(pid_));
          if (ids.empty()) return false;
          window_ = std::stoul(ids);
          if (!read_geometry()) return false;
          cell_w_ = width_ / 80, cell_h_ = height_ / rows();
          return cell_w_ > 0 && cell_h_ > 0;
        },
        20000);
  }

  // The rows it opens with: a sixel terminal keeps one free below the picture.
  int rows() const { return emulator_.sixel ? 26 : 25; }
  int cell_w_px() const { return cell_w_; }
  int cell_h_px() const { return cell_h_; }
  int width_px() const { return width_; }
  int height_px() const { return height_; }

  // The pointer at pixel (x, y) of the window, arriving as a hand moves it.
  std::string move_to(int x_px, int y_px) const {
    return "mousemove " + at(x_px - 2, y_px) + " sleep 0.03 mousemove " + at(x_px, y_px) +
           " sleep 0.05";
  }
  void xdotool(const std::string& args) const { server_.x("xdotool " + args); }
  // A click as a hand makes it, the button held 120 ms.
  void click(int x_px, int y_px) const {
    xdotool(move_to(x_px, y_px) + " mousedown 1 sleep 0.12 mouseup 1");
  }
  void drag(int x1, int y1, int x2, int y2) const {
    std::string moves;
    for (int step = 1; step <= 4; ++step)
      moves +=
          " mousemove " + at(x1 + (x2 - x1) * step / 4, y1 + (y2 - y1) * step / 4) + " sleep 0.02";
    xdotool(move_to(x1, y1) + " mousedown 1 sleep 0.05" + moves + " sleep 0.05 mouseup 1");
  }
  // Keys go to the window under the pointer (there is no window manager).
  void type(const std::string& text) const { xdotool("type --delay 60 " + shell_quote(text)); }
  void resize(int width_px, int height_px) {
    xdotool("windowsize " + std::to_string(window_) + " " + std::to_string(width_px) + " " +
            std::to_string(height_px));
    poll_until([&] { return read_geometry() && width_ == width_px && height_ == height_px; }, 5000);
  }

  // The top left `w` x `h` pixels of the window.
  bool screenshot(int w, int h, Image* image) const {
    const std::string path = (dir() / "shot.png").string();
    std::filesystem::remove(path);
    server_.x("import -window " + std::to_string(window_) + " -crop " + std::to_string(w) + "x" +
              std::to_string(h) + "+0+0 +repage " + shell_quote("png:" + path));
    std::string error;
    return read_png(path, image, &error) && image->width_px == w && image->height_px == h;
  }
  // The window's picture kept for a failure's message.
  std::string keep_screenshot(const std::string& name) const {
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
  std::string at(int x_px, int y_px) const {
    return std::to_string(x_ + x_px) + " " + std::to_string(y_ + y_px);
  }
  bool read_geometry() {
    WindowGeometry g;
    if (!window_geometry(server_, window_, &g)) return false;
    x_ = g.x, y_ = g.y, width_ = g.width, height_ = g.height;
    return true;
  }

  const XServer& server_;
  PictureEmulator emulator_;
  RunDir run_dir_;
  pid_t pid_ = -1;
  unsigned long window_ = 0;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  int cell_w_ = 0, cell_h_ = 0;
};

}  // namespace pk::e2e

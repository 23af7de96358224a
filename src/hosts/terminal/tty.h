// The terminal session: raw mode, the alternate screen, mouse reporting and
// the kitty keyboard flags, and giving all of it back on every way out,
// signals included. One session per process: the signal handlers need to
// find it.
#pragma once

#include <string>
#include <string_view>

#include "hosts/terminal/pixel_setup.h"

namespace pk::term {

class TtySession {
 public:
  TtySession(int in_fd, int out_fd);
  ~TtySession();
  TtySession(const TtySession&) = delete;
  TtySession& operator=(const TtySession&) = delete;

  // Raw input (signals kept, so Ctrl+C and Ctrl+Z work); false if not a terminal.
  bool enter_raw();
  // The alternate screen and mouse reporting; kitty key events when `kitty`.
  // A way out from then on brings the user's screen back.
  void enter_screen(bool kitty);
  // Kitty key events as well, once the terminal said it has them.
  void take_kitty_keys();
  // What the way in to the screen adds for a picture (`on`, sent now too)
  // and what every way out sends first to take it off again (`off`).
  void take_picture_modes(std::string_view on, std::string_view off);
  // Gives the terminal back as it was (idempotent).
  void leave();
  // Takes the terminal again after leave(), as enter_raw() and enter_screen() left it.
  void reenter();
  bool active() const;

  void write_all(std::string_view bytes) const;
  bool size(int* cols, int* rows) const;
  // The size in cells and, where the terminal fills them in, in pixels.
  bool size(TerminalSize* size) const;
  int in_fd() const { return in_; }
  // Readable when a signal asks the host to look: a resize or a resume.
  int wake_fd() const;
  // Read and cleared by the host.
  bool take_resized();
  bool take_resumed();
  void drain_wake() const;

 private:
  int in_, out_;
};

}  // namespace pk::term

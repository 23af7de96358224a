/*
 * Asks the terminal what it can do and reads the replies until the device attributes arrive or the
 * time runs out. Each decoded event is offered to take_answer, which files it in the answers or
 * refuses it; refused ones, such as keys typed meanwhile, go to the caller's list if there is one.
 * The functions after that judge mouse and colour support from plain values and do no input or
 * output.
 */
#include "hosts/terminal/probe.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "hosts/terminal/tty.h"

namespace pk::term {
namespace {

// A steady clock, so that setting the system time cannot stretch or cut the wait.
int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool take_answer(TerminalAnswers& answers, const TermInput& e) {
  if (e.kind == TermInput::ModeReport && e.mode == 1006) {
    answers.sgr_mouse_mode = e.value;
  } else if (e.kind == TermInput::ModeReport &&
             (e.mode == 1000 || e.mode == 1002 || e.mode == 1003)) {
    answers.mouse_tracking_modes[e.mode == 1000 ? 0 : e.mode == 1002 ? 1 : 2] = e.value;
  } else if (e.kind == TermInput::KittyFlags) {
    answers.kitty_keys = true;
  } else if (e.kind == TermInput::CursorReport) {
    // The column less one is the width printed: column 3 means 2 cells. Other positions are taken
    // as answers too but record nothing.
    if (e.row == 1 && (e.col == 2 || e.col == 3)) answers.unsure_glyph_cells = e.col - 1;
  } else if (e.kind == TermInput::ModeReport && e.mode == 1016) {
    answers.sgr_pixels_mode = e.value;
  } else if (e.kind == TermInput::GraphicsReply) {
    // Once a reply has said yes, a later one cannot undo it.
    answers.kitty_graphics = answers.kitty_graphics || e.value == 1;
  } else if (e.kind == TermInput::SizeReport && e.mode == 6) {
    answers.cell_w_px = e.col;
    answers.cell_h_px = e.row;
  } else if (e.kind == TermInput::SizeReport && e.mode == 4) {
    answers.window_w_px = e.col;
    answers.window_h_px = e.row;
  } else if (e.kind == TermInput::DeviceAttributes) {
    // This reply ends the probe's loop, so a query whose answer matters has to be sent ahead of
    // the device attributes one.
    answers.sixel = e.value == 1;
    answers.complete = true;
  } else {
    return false;
  }
  return true;
}

TerminalAnswers probe_terminal(const TtySession& tty, InputDecoder& decoder, int timeout_ms,
                               std::vector<TermInput>* other, std::string_view queries) {
  TerminalAnswers answers;
  tty.write_all(queries);
  const int64_t end = now_ms() + timeout_ms;
  std::vector<TermInput> events;
  while (!answers.complete) {
    const int64_t left = end - now_ms();
    if (left <= 0) break;
    pollfd p{tty.in_fd(), POLLIN, 0};
    // A timeout or a signal leads back to the clock check, which alone decides whether to go on
    // waiting with the time that is left.
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[512];
    const ssize_t n = ::read(tty.in_fd(), buf, sizeof buf);
    if (n <= 0) break;
    events.clear();
    decoder.feed(std::string_view(buf, static_cast<size_t>(n)), now_ms(), events);
    // The whole read is worked through even if the closing reply is in the middle of it, so keys
    // behind it still reach `other`.
    for (const TermInput& e : events)
      if (!take_answer(answers, e) && other) other->push_back(e);
  }
  return answers;
}

bool mouse_answers(MouseSetting setting, const std::string& term, int sgr_mouse_mode) {
  if (setting == MouseSetting::Off) return false;
  if (setting == MouseSetting::On) return true;
  // The name is tested only after an explicit On, which therefore wins even on these terminals.
  if (term == "dumb" || term == "linux" || term.rfind("linux-", 0) == 0) return false;
  // 0 is a mode the terminal does not know, 4 one it keeps reset for good. Other values pass,
  // including the -1 that stands for no answer.
  return sgr_mouse_mode != 0 && sgr_mouse_mode != 4;
}

bool mouse_needs_recheck(MouseSetting setting, int sgr_mouse_mode) {
  return setting == MouseSetting::Detect && (sgr_mouse_mode == 1 || sgr_mouse_mode == 2 || sgr_mouse_mode == 3);
}

// In xterm, rxvt-unicode, kitty and foot the three tracking modes are one
// setting and the last one set wins (1000 then reads as reset once 1003 is
// set): reporting is on when any of them reads as set (1) or permanently
// set (3). A terminal that answers for none keeps its mouse.
bool mouse_still_off(const TerminalAnswers& recheck) {
  bool answered = false;
  for (int v : recheck.mouse_tracking_modes) {
    if (v == 1 || v == 3) return false;
    // Modes reading 2, 2 and -1 give true: one reply is enough when none says set. Three times -1
    // gives false.
    answered = answered || v != -1;
  }
  return answered;
}

// Null and other spellings, upper case included, give false.
bool wants_truecolor(const char* colorterm) {
  return colorterm &&
         (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

}  // namespace pk::term

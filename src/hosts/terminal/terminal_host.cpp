#include "hosts/terminal/terminal_host.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "hosts/terminal/cell_output.h"
#include "hosts/terminal/osc52.h"
#include "hosts/terminal/tty.h"
#include "platform/machine.h"

namespace pk::term {

int64_t steady_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string laid_out(const std::vector<std::string>& units, int cols) {
  std::string out, line;
  for (const std::string& unit : units) {
    if (unit.empty() || (!line.empty() && static_cast<int>(line.size() + 1 + unit.size()) > cols)) {
      out += line + "\r\n";
      line.clear();
      if (unit.empty()) continue;  // the next sentence starts a line
    }
    line += (line.empty() ? "" : " ") + unit;
  }
  return out + line;
}

std::string too_small_notice(int cols, int rows) {
  // A size stays one unit with its "x"; the rest breaks at blanks.
  return laid_out({"plotkit", "needs", "a", "terminal", "of", "80 x 25", "cells", "(this", "one",
                   "is", std::to_string(cols) + " x " + std::to_string(rows) + ").", "", "Make",
                   "it", "larger", "to", "go", "on."},
                  cols);
}

TerminalHost::TerminalHost(TtySession& tty, ColourDepth depth, bool kitty_keys, UnsureWidth unsure)
    : TerminalHost(tty, std::make_unique<CellOutput>(depth, unsure), kitty_keys) {}

TerminalHost::TerminalHost(TtySession& tty, std::unique_ptr<ScreenOutput> output, bool kitty_keys)
    : tty_(tty), output_(std::move(output)) {
  decoder_.set_key_events(kitty_keys);
}

std::string screen_lines(const Machine& m, const char* eol, UnsureWidth unsure) {
  FramePainter painter;
  TermFrame frame{};
  painter.paint(m, frame, false);
  int last = -1;
  std::string rows[kScreenRows];
  for (int r = 0; r < kScreenRows; ++r) {
    rows[r] = plain_row(frame, r, unsure);
    while (!rows[r].empty() && rows[r].back() == ' ') rows[r].pop_back();
    if (!rows[r].empty()) last = r;
  }
  std::string out;
  for (int r = 0; r <= last; ++r) out += rows[r] + eol;
  return out;
}

void TerminalHost::clear_picture() {
  std::string out;
  output_->clear(out);
  if (!out.empty()) tty_.write_all(out);
  invalidate();
}

void TerminalHost::set_charset(Charset charset, Transcoder* out) {
  decoder_.set_charset(charset);
  transcoder_ = out && out->target() != Charset::Utf8 ? out : nullptr;
}

void TerminalHost::deliver(Machine& m, const std::vector<TermInput>& events) {
  const int64_t now = steady_ms();
  delivered_ += events.size();
  for (const TermInput& e : events) {
    if (take_answers_ && take_answer(answers_, e)) {
      if (answers_.complete) take_answers();
      continue;
    }
    if (e.kind != TermInput::SizeReport) person_heard_ = true;
    if (e.kind == TermInput::Interrupt) {
      ::raise(SIGINT);
    } else if (e.kind == TermInput::SizeReport) {
      output_->take_answer(e);
    } else if (e.kind == TermInput::Move) {
      TermInput move = e;
      output_->place_pointer(move);
      sink_.apply(m, move, now);
    } else {
      sink_.apply(m, e, now);
    }
  }
}

void TerminalHost::read_input(Machine& m) {
  char buf[4096];
  for (;;) {
    pollfd p{tty_.in_fd(), POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) break;
    const ssize_t n = ::read(tty_.in_fd(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The terminal is gone: nobody is left to give it back to.
      ::raise(SIGHUP);
      break;
    }
    events_.clear();
    decoder_.feed(std::string_view(buf, static_cast<size_t>(n)), steady_ms(), events_);
    deliver(m, events_);
    if (static_cast<size_t>(n) < sizeof buf) break;
  }
  events_.clear();
  decoder_.expire(steady_ms(), events_);
  deliver(m, events_);
  sink_.release_expired(m, steady_ms());
  if (take_answers_ && steady_ms() >= answers_deadline_ms_) take_answers();
}

void TerminalHost::await_answers(int64_t deadline_ms,
                                 std::function<void(const TerminalAnswers&)> take) {
  answers_ = {};
  answers_deadline_ms_ = deadline_ms;
  take_answers_ = std::move(take);
}

void TerminalHost::take_answers() {
  const auto take = std::move(take_answers_);
  take_answers_ = nullptr;
  take(answers_);
}

void TerminalHost::handle_signals() {
  tty_.drain_wake();
  const bool resized = tty_.take_resized();
  const bool resumed = tty_.take_resumed();
  if (resized) {
    TerminalSize size;
    if (tty_.size(&size)) output_->resized(size);
    const std::string queries = output_->resize_queries();
    if (!queries.empty()) tty_.write_all(queries);
  }
  if (resized || resumed) invalidate();
}

void TerminalHost::pump(Machine& m, bool wants_input) {
  handle_signals();
  if (wants_input) asked_for_input_ = true;
  const size_t before = delivered_;
  read_input(m);
  idle_.note_pump(m, wants_input, delivered_ != before);
}

bool TerminalHost::size_ok() {
  TerminalSize size;
  if (!tty_.size(&size)) return true;  // unknown: assume it fits
  return output_->fits(size);
}

// The screen does not fit: say so and wait for a resize. Input meanwhile
// would land on cells nobody can see, so it is dropped, all but the
// releases: a button or key let go during the notice is up after it.
void TerminalHost::wait_for_size(Machine& m) {
  TerminalSize size;
  tty_.size(&size);
  std::string notice;
  output_->clear(notice);
  notice += "\x1b[0m\x1b[H\x1b[2J" + output_->too_small(size);
  tty_.write_all(notice);
  output_->invalidate();
  // Reads what is typed and keeps only the releases; false when the
  // terminal is gone.
  const auto read_and_filter = [&] {
    char buf[256];
    const ssize_t n = ::read(tty_.in_fd(), buf, sizeof buf);
    if (n <= 0) return false;
    events_.clear();
    decoder_.feed(std::string_view(buf, static_cast<size_t>(n)), steady_ms(), events_);
    for (const TermInput& e : events_) {
      if (take_answers_ && take_answer(answers_, e)) continue;  // taken once the notice is gone
      if ((e.kind == TermInput::Button && !e.down) || e.kind == TermInput::KeyUp)
        sink_.apply(m, e, steady_ms());
      if (e.kind == TermInput::SizeReport) output_->take_answer(e);
    }
    return true;
  };
  while (!size_ok()) {
    pollfd p[2] = {{tty_.in_fd(), POLLIN, 0}, {tty_.wake_fd(), POLLIN, 0}};
    if (::poll(p, 2, -1) < 0 && errno != EINTR) break;
    if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) break;  // the terminal is gone
    if ((p[0].revents & POLLIN) && !read_and_filter()) break;
    tty_.drain_wake();
    if (tty_.take_resized()) {
      tty_.size(&size);
      output_->resized(size);
      const std::string queries = output_->resize_queries();
      if (!queries.empty()) tty_.write_all(queries);
      if (!size_ok()) tty_.write_all("\x1b[H\x1b[2J" + output_->too_small(size));
    }
  }
  // A resize can end the wait before what was typed during the notice is
  // read: that is filtered too, not taken as input afterwards.
  for (pollfd p{tty_.in_fd(), POLLIN, 0}; ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);) {
    if (!read_and_filter()) break;
  }
  events_.clear();
  sink_.release_expired(m, steady_ms());
  output_->invalidate();
}

void TerminalHost::draw(Machine& m) {
  if (!size_ok()) wait_for_size(m);
  out_.clear();
  output_->present(m, out_);
  if (transcoder_ && !out_.empty()) {
    converted_.clear();
    transcoder_->convert(out_, converted_);
    out_.swap(converted_);
  }
  // One write per frame. A redraw that changed nothing sends nothing and
  // is no frame: the next change after it still goes out at once.
  if (!out_.empty()) {
    tty_.write_all(out_);
    last_frame_ms_ = steady_ms();
  }
  text_gen_ = m.text.generation;
  graphics_gen_ = m.graphics.generation;
  cursor_ = FramePainter::cursor(m);
  frame_pending_ = false;
  repaint_ = false;
}

void TerminalHost::print_plain(Machine& m) {
  if (!repaint_ && text_gen_ == m.text.generation) return;
  // A dumb terminal takes no column moves: most draw ambiguous characters narrow.
  std::string lines = "\r\n" + screen_lines(m, "\r\n", UnsureWidth::Narrow);
  if (transcoder_) {
    converted_.clear();
    transcoder_->convert(lines, converted_);
    lines.swap(converted_);
  }
  tty_.write_all(lines);
  text_gen_ = m.text.generation;
  repaint_ = false;
}

// A block the editor put on the clipboard goes to the terminal at once,
// ahead of the frame that shows its capture.
void TerminalHost::send_clipboard(Machine& m) {
  if (clipboard_gen_ == m.clipboard.generation) return;
  clipboard_gen_ = m.clipboard.generation;
  tty_.write_all(osc52_copy(m.clipboard.copied));
}

void TerminalHost::present(Machine& m) {
  handle_signals();
  if (plain_) return;  // printed only when the editor waits
  send_clipboard(m);
  const CursorState c = FramePainter::cursor(m);
  const bool changed = repaint_ || text_gen_ != m.text.generation ||
                       graphics_gen_ != m.graphics.generation || c.visible != cursor_.visible ||
                       c.row != cursor_.row || c.col != cursor_.col;
  if (!changed) return;
  // Until the editor first asks for input it is drawing its first screen:
  // the blank and half-drawn ones before it are held, and the whole screen
  // goes out in one frame as soon as the editor asks (or pauses, or a frame
  // interval has gone by). From then on frames are paced.
  if (!frame_pending_) held_since_ms_ = steady_ms();
  frame_pending_ = true;
  if (frame_due()) draw(m);
}

// Frames go out on the leading edge: a change after a quiet frame interval
// is drawn at once, and only changes that come faster wait for their slot.
int64_t TerminalHost::frame_slot_ms() const {
  return (asked_for_input_ ? last_frame_ms_ : held_since_ms_) + kFrameMs;
}

bool TerminalHost::frame_due() const { return steady_ms() >= frame_slot_ms(); }

bool TerminalHost::idle(const Machine& m) const { return idle_.waiting(m, sink_.keys_held()); }

// Nothing is held and the editor found nothing new: it cannot change until
// input arrives, so wait on the terminal instead of spinning.
void TerminalHost::block_for_input(Machine& m, int timeout_ms) {
  if (plain_) {
    print_plain(m);
  } else if (frame_pending_) {
    const int64_t left = last_frame_ms_ + kFrameMs - steady_ms();
    if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(left));
    draw(m);
  }
  pollfd p[2] = {{tty_.in_fd(), POLLIN, 0}, {tty_.wake_fd(), POLLIN, 0}};
  ::poll(p, 2, timeout_ms);
  pump(m, true);
  // A resize or resume draws at once: the editor may be waiting for a click.
  present(m);
}

void TerminalHost::wait(Machine& m, int ms) {
  if (idle(m)) {
    int timeout = -1;
    if (decoder_.pending())
      timeout = static_cast<int>(std::max<int64_t>(0, decoder_.deadline_ms() - steady_ms()));
    if (take_answers_) {
      // A terminal that never answers is taken as it is once the time is up.
      const int left = static_cast<int>(std::max<int64_t>(0, answers_deadline_ms_ - steady_ms()));
      timeout = timeout < 0 ? left : std::min(timeout, left);
    }
    block_for_input(m, timeout);
    return;
  }
  // While the editor draws its first screen, a glance at the mouse or the
  // keys (a wait of one millisecond) does not sleep: nobody can have
  // answered yet, and the screen goes out as soon as it is drawn.
  if (ms > 1 || (ms == 1 && asked_for_input_)) {
    if (frame_pending_ && !asked_for_input_) draw(m);  // a pause shows what it pauses on
    pace(m, ms, false);
  }
  if (frame_pending_ && frame_due()) draw(m);
}

int TerminalHost::wait_unless_moved(Machine& m, int ms) {
  if (idle(m) || ms <= 1 || !asked_for_input_) {
    wait(m, ms);
    return ms;
  }
  return pace(m, ms, true);
}

// Lets `ms` pass, drawing a frame held back by the rate as soon as its slot
// comes rather than at the end of the pause; with `until_moved` it reads
// the terminal meanwhile and ends once the pointer has moved. Gives the
// time that passed.
int TerminalHost::pace(Machine& m, int ms, bool until_moved) {
  const int64_t start = steady_ms(), end = start + ms;
  for (;;) {
    if (frame_pending_ && frame_due()) draw(m);
    const int64_t now = steady_ms();
    if (until_moved && m.pointer_move_pending()) return static_cast<int>(now - start);
    if (now >= end) return ms;
    const int64_t until = frame_pending_ ? std::min(end, frame_slot_ms()) : end;
    pollfd p[2] = {{tty_.wake_fd(), POLLIN, 0}, {tty_.in_fd(), POLLIN, 0}};
    const int ready = ::poll(p, until_moved ? 2 : 1, static_cast<int>(std::max<int64_t>(0, until - now)));
    if (ready > 0) {
      if (until_moved) {
        pump(m, false);
      } else {
        handle_signals();
      }
    }
  }
}

}  // namespace pk::term

// The terminal host: shows the machine in an xterm-compatible terminal and
// feeds it the terminal's mouse and keys.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts/common/idle_watch.h"
#include "hosts/terminal/charset.h"
#include "hosts/terminal/frame.h"
#include "hosts/terminal/input_decoder.h"
#include "hosts/terminal/input_sink.h"
#include "hosts/terminal/probe.h"
#include "hosts/terminal/renderer.h"
#include "hosts/terminal/screen_output.h"
#include "platform/host.h"

namespace pk {

class Machine;

namespace term {

class TtySession;

class TerminalHost : public Host {
 public:
  static constexpr int kFrameMs = 16;  // about 60 frames a second at most

  // Shows the screen as the terminal's own characters.
  TerminalHost(TtySession& tty, ColourDepth depth, bool kitty_keys, UnsureWidth unsure);
  TerminalHost(TtySession& tty, std::unique_ptr<ScreenOutput> output, bool kitty_keys);

  void pump(Machine& m, bool wants_input) override;
  void present(Machine& m) override;
  void wait(Machine& m, int ms) override;
  int wait_unless_moved(Machine& m, int ms) override;

  // Input that arrived before the host started (during the terminal queries).
  void deliver(Machine& m, const std::vector<TermInput>& events);
  // The answers to the queries sent at start come in with the input, while
  // the editor already draws: until they are all in, or `deadline_ms` has
  // passed, they are taken out of it, then handed to `take` (which may
  // throw to end the run).
  void await_answers(int64_t deadline_ms, std::function<void(const TerminalAnswers&)> take);
  // Whether anything the person did (a key, the mouse) has arrived.
  bool person_heard() const { return person_heard_; }
  // Draws through `output` from now on, everything again at the next present.
  void set_output(std::unique_ptr<ScreenOutput> output) {
    output_ = std::move(output);
    repaint_ = true;
  }
  // Whether keys come as the kitty keyboard protocol's press and release events.
  void set_kitty_keys(bool on) { decoder_.set_key_events(on); }
  // Draws everything again at the next present.
  void invalidate() {
    output_->invalidate();
    repaint_ = true;
  }
  const RenderStats& stats() const { return output_->stats(); }
  // Typed text arrives in `charset`; what is drawn goes out through `out`
  // (kept by the caller) unless the terminal speaks UTF-8.
  void set_charset(Charset charset, Transcoder* out);
  // A terminal that takes no escape sequence: the text screen is printed as
  // lines whenever the editor waits for a person and it has changed.
  void set_plain(bool plain) { plain_ = plain; }
  // True when the next wait would sleep on the terminal until input comes.
  bool waits_for_input(const Machine& m) const { return idle(m); }
  // Takes the output's picture off the terminal before another program
  // uses it; the next present draws everything again.
  void clear_picture();

 private:
  void read_input(Machine& m);
  void take_answers();
  void handle_signals();
  bool idle(const Machine& m) const;
  void draw(Machine& m);
  bool size_ok();
  void wait_for_size(Machine& m);
  void print_plain(Machine& m);
  void send_clipboard(Machine& m);
  void block_for_input(Machine& m, int timeout_ms);
  bool frame_due() const;
  int64_t frame_slot_ms() const;
  int pace(Machine& m, int ms, bool until_moved);

  TtySession& tty_;
  InputDecoder decoder_;
  InputSink sink_;
  std::unique_ptr<ScreenOutput> output_;
  std::string out_, converted_;
  Transcoder* transcoder_ = nullptr;
  bool plain_ = false;
  std::vector<TermInput> events_;
  size_t delivered_ = 0;  // events handed to the machine so far
  IdleWatch idle_;
  bool frame_pending_ = false;
  bool asked_for_input_ = false;  // frames are paced from the editor's first read of input on
  int64_t last_frame_ms_ = -kFrameMs;  // when the last frame that sent anything went out
  int64_t held_since_ms_ = 0;  // when the frame now pending was first held
  uint64_t text_gen_ = ~0ull, graphics_gen_ = ~0ull;
  uint64_t clipboard_gen_ = 0;  // the machine's clipboard generation last sent
  CursorState cursor_{};
  bool repaint_ = true;
  std::function<void(const TerminalAnswers&)> take_answers_;  // set while answers are awaited
  TerminalAnswers answers_;
  int64_t answers_deadline_ms_ = 0;
  bool person_heard_ = false;
};

int64_t steady_ms();

// What a terminal of `cols` × `rows` cells, too small for the screen, shows
// instead: the words laid out to its width, so that the terminal's own
// wrapping never cuts a number or a size ("80 x 25") in two.
std::string too_small_notice(int cols, int rows);
// Words (a size such as "80 x 25" one of them) as lines of at most `cols`
// characters; an empty word ends a sentence, and the next starts a line.
std::string laid_out(const std::vector<std::string>& units, int cols);

// The rows of the text screen up to the last one that holds anything,
// without their trailing blanks, each ended by `eol`, as the DOS screen
// shows them once the program has ended. Each row is laid out by the cells
// its characters take in a terminal of that ambiguous width, so nothing after
// a character of ambiguous width moves by a cell.
std::string screen_lines(const Machine& m, const char* eol, UnsureWidth unsure);

}  // namespace term
}  // namespace pk

// The headless host: virtual time and a script of timed input, for tests and
// benchmarks. The editor runs on its own thread in strict hand-off with the
// driver: the driver queues events and resumes the editor, which runs past
// the end of the script until it waits for a person, as the terminal host
// would sleep there, and hands control back.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "hosts/common/idle_watch.h"
#include "hosts/common/session.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace pk {

struct ScriptEvent {
  enum Kind { Move, Button, Key, Type, Tick, Edit, Paste, Close, Wheel } kind;
  int64_t at_ms = 0;
  int x_px = 0, y_px = 0;
  int button = 0;
  bool down = false;
  KeyBit key{};
  std::string bytes;             // Type: Shift_JIS; Paste: UTF-8
  EditKey edit = EditKey::None;  // Edit: undo or redo
  int notches = 0;               // Wheel: up negative
};

// Unwinds the editor thread when the driver stops it.
struct HeadlessStop {};

class HeadlessHost : public Host {
 public:
  HeadlessHost() = default;
  ~HeadlessHost() override;

  // ---- driver side ----
  // Starts `body` (the editor) on its own thread in a session with this
  // host and waits for its first hand-off.
  void start(Machine& m, std::function<int()> body, const SessionOptions& options = {});
  // Adds an event to the script (its time is absolute virtual ms).
  void schedule(ScriptEvent e);
  // Resumes the editor and waits until it hands back or ends.
  void run_until_idle();
  // Stops the editor (its next input read unwinds) and joins it.
  void stop();
  int64_t now_ms() const { return clock_ms; }
  // The time the next scheduled event may take: after every queued event.
  int64_t script_end_ms() const;
  bool finished() const { return done; }
  int exit_code() const { return code; }
  const std::string& failure() const { return error; }
  uint64_t frames_presented() const { return frames; }
  // Called on the editor's thread whenever a present shows a text screen
  // that differs from the last one shown: when the user would see it.
  void on_text_shown(std::function<void(const Machine&)> seen) { on_show = std::move(seen); }
  // The first text cell that changed without the screen being marked
  // changed (a real host would never show it), or empty.
  const std::string& unmarked_change() const { return unmarked; }
  // The editor's pauses so far (not the reads, nor what a pause owed).
  uint64_t pauses() const { return pause_count; }

  // ---- machine side ----
  void pump(Machine& m, bool wants_input) override;
  void present(Machine& m) override;
  void wait(Machine& m, int ms) override;
  int wait_unless_moved(Machine& m, int ms) override;

 private:
  struct Delivered {
    bool any = false;    // some event was applied
    bool typed = false;  // typed bytes or key changes among them
  };
  // Applies the events that are due.
  Delivered deliver(Machine& m);

  std::mutex mu;
  std::condition_variable cv;
  std::thread editor;
  std::deque<ScriptEvent> script;
  int64_t clock_ms = 0;
  int64_t last_scheduled_ms = 0;
  bool editor_running = false;  // the editor has the turn
  bool stop_requested = false;
  bool done = false;
  int code = -1;
  std::string error;
  uint64_t frames = 0;
  uint64_t pause_count = 0;
  uint64_t last_text_gen = ~0ull, last_graphics_gen = ~0ull;
  TextScreen shown;  // the text screen as last presented
  bool shown_any = false;
  std::string unmarked;
  std::function<void(const Machine&)> on_show;
  IdleWatch idle;
  int empty_reads = 0;  // reads in a row past the end of the script
};

}  // namespace pk

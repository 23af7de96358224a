#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <exception>

namespace pk {

HeadlessHost::~HeadlessHost() { stop(); }

void HeadlessHost::start(Machine& m, std::function<int()> body, const SessionOptions& options) {
  // Attached before the thread runs, so that a test looks at an attached
  // machine from the start; the session attaches it again on the thread.
  m.attach(this);
  {
    std::lock_guard lock(mu);
    editor_running = true;
  }
  editor = std::thread([this, &m, options, body = std::move(body)] {
    int rc = -1;
    std::string err;
    try {
      rc = run_session(m, *this, options, nullptr, body);
    } catch (const HeadlessStop&) {
      rc = -1;
    } catch (const ProgramExit& e) {
      rc = e.code;
    } catch (const std::exception& e) {
      err = e.what();
    } catch (...) {
      err = "unknown exception";
    }
    std::lock_guard lock(mu);
    done = true;
    code = rc;
    error = err;
    editor_running = false;
    cv.notify_all();
  });
  std::unique_lock lock(mu);
  cv.wait(lock, [this] { return !editor_running; });
}

int64_t HeadlessHost::script_end_ms() const { return std::max(clock_ms, last_scheduled_ms); }

void HeadlessHost::schedule(ScriptEvent e) {
  std::lock_guard lock(mu);
  e.at_ms = std::max(e.at_ms, clock_ms);
  last_scheduled_ms = std::max(last_scheduled_ms, e.at_ms);
  // Keep the script in time order; equal times keep the order they came in.
  auto it = std::upper_bound(script.begin(), script.end(), e.at_ms,
                             [](int64_t t, const ScriptEvent& s) { return t < s.at_ms; });
  script.insert(it, std::move(e));
}

void HeadlessHost::run_until_idle() {
  std::unique_lock lock(mu);
  if (done) return;
  editor_running = true;
  cv.notify_all();
  cv.wait(lock, [this] { return !editor_running; });
}

void HeadlessHost::stop() {
  {
    std::unique_lock lock(mu);
    if (!editor.joinable()) return;
    stop_requested = true;
    editor_running = true;
    cv.notify_all();
  }
  editor.join();
}

HeadlessHost::Delivered HeadlessHost::deliver(Machine& m) {
  Delivered d;
  while (!script.empty() && script.front().at_ms <= clock_ms) {
    ScriptEvent e = std::move(script.front());
    script.pop_front();
    d.any = true;
    switch (e.kind) {
      case ScriptEvent::Move:
        m.host_mouse_move(e.x_px, e.y_px);
        break;
      case ScriptEvent::Button:
        m.host_mouse_button(e.button, e.down);
        break;
      case ScriptEvent::Key:
        // Like typed bytes, a key change waits in the machine until a key
        // sense takes it: the editor gets one more turn to look.
        m.host_key(e.key, e.down);
        d.typed = true;
        break;
      case ScriptEvent::Type:
        m.host_type(e.bytes);
        d.typed = true;
        break;
      case ScriptEvent::Edit:
        m.host_edit_key(e.edit);
        break;
      case ScriptEvent::Paste:
        m.host_paste(std::move(e.bytes));
        break;
      case ScriptEvent::Close:
        m.host_close_request();
        break;
      case ScriptEvent::Wheel:
        m.host_wheel(e.notches);
        break;
      case ScriptEvent::Tick:
        break;
    }
  }
  return d;
}

void HeadlessHost::pump(Machine& m, bool wants_input) {
  std::unique_lock lock(mu);
  if (stop_requested) throw HeadlessStop{};
  const Delivered now = deliver(m);
  idle.note_pump(m, wants_input, now.any);
  // Typed bytes and key changes are not in the mouse's input queue: let
  // the editor take them before handing back.
  if (now.typed) return;
  if (!wants_input || m.input_pending()) return;
  bool held = m.mouse.left || m.mouse.right ||
              std::any_of(m.keys.held.begin(), m.keys.held.end(), [](uint8_t g) { return g != 0; });
  if (script.empty()) {
    // Past the end of the script the editor runs on until it waits for a
    // person, so the test reads what it shows then. A drag in progress
    // never waits so: it hands back at its first read, and so does a loop
    // that keeps drawing with nothing held, after a while.
    constexpr int kMostEmptyReads = 1000;
    if (!held && !idle.waiting(m) && ++empty_reads < kMostEmptyReads) return;
    empty_reads = 0;
    editor_running = false;
    cv.notify_all();
    cv.wait(lock, [this] { return editor_running; });
    if (stop_requested) throw HeadlessStop{};
    // With both buttons up, this poll reads the machine as it was when it
    // asked and what the test queued arrives from the next one: a wait that
    // first lets go of the buttons then sees them up, as it would before a
    // person clicks again. A held button is a drag in progress and moves on
    // at once.
    if (m.mouse.left || m.mouse.right) deliver(m);
    return;
  }
  empty_reads = 0;
  // Nothing held: nothing can change until the next event, so skip to it.
  if (!held && script.front().at_ms > clock_ms) {
    clock_ms = script.front().at_ms;
    deliver(m);
  }
}

void HeadlessHost::present(Machine& m) {
  // A real host draws only the rows the machine marked: a cell written
  // past the marking would stay unseen there, so a test is told of it.
  const uint32_t marked = m.take_marked_text_rows();
  const bool same = m.text.codes == shown.codes && m.text.attrs == shown.attrs;
  for (int cell = 0; cell < kScreenCells && !same && shown_any && unmarked.empty(); ++cell) {
    if (m.text.codes[cell] == shown.codes[cell] && m.text.attrs[cell] == shown.attrs[cell])
      continue;
    const int row = cell / kScreenCols;
    if (marked >> row & 1) {
      cell = (row + 1) * kScreenCols - 1;  // the rest of the row is marked too
      continue;
    }
    unmarked = "row " + std::to_string(row) + ", column " + std::to_string(cell % kScreenCols) +
               " changed without being marked";
  }
  if (!same) {
    shown.codes = m.text.codes;
    shown.attrs = m.text.attrs;
    if (on_show) on_show(m);
  }
  shown_any = true;
  const bool text_marked = m.text.generation != last_text_gen;
  if (text_marked || m.graphics.generation != last_graphics_gen) {
    last_text_gen = m.text.generation;
    last_graphics_gen = m.graphics.generation;
    ++frames;
  }
}

void HeadlessHost::wait(Machine&, int ms) {
  std::lock_guard lock(mu);
  clock_ms += ms;
}

// The clock goes on to the first move in the script that takes the
// pointer somewhere else, if it comes within the pause.
int HeadlessHost::wait_unless_moved(Machine& m, int ms) {
  std::lock_guard lock(mu);
  ++pause_count;
  int waited = ms;
  if (m.pointer_move_pending()) {
    waited = 0;
  } else {
    for (const ScriptEvent& e : script) {
      if (e.at_ms > clock_ms + ms) break;
      if (e.kind == ScriptEvent::Move && m.would_move_pointer(e.x_px, e.y_px)) {
        waited = static_cast<int>(std::max<int64_t>(0, e.at_ms - clock_ms));
        break;
      }
    }
  }
  clock_ms += waited;
  return waited;
}

}  // namespace pk

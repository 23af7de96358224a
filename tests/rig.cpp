/*
 * Turns calls such as a click or a typed word into timed script events for a headless host, and
 * reads the results back from the machine's text screen and the editor's sheet. Input methods
 * queue their events through schedule() and then call run(), which lets the editor work until it
 * is idle, reports host faults and charges the budget. The machine, the editor and the host are
 * shared by all of them, and start() or start_with_host_arguments() has to come before any input.
 * stop() ends the session and may be called again.
 */
#include "rig.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/startup.h"
#include "hosts/common/host_setup.h"
#include "hosts/common/screen_dump.h"
#include "platform/sjis.h"

namespace pk::test {

// The machine is made before the editor, which is built on it. Nothing runs until begin().
Rig::Rig(RigOptions options)
    : opts(options), program_folder("home"), data_folder("data") {
  program = program_folder.path();
  data = data_folder.path();
  pc = std::make_unique<Machine>();
  editor = std::make_unique<WholeEditor>(*pc);
  headless = std::make_unique<HeadlessHost>();
}

// Stops the session while the editor and machine it runs on still exist; members are destroyed
// only after this body.
Rig::~Rig() { stop(); }

void Rig::start(const std::vector<std::string>& args) {
  // The words reach the editor as typed at a DOS prompt (Shift_JIS): the
  // host's own rewriting of its arguments is tested on its own.
  std::string tail;
  // Words are joined with one space and no quoting, so {"a", "b"} gives "a b" and a word holding a
  // space reads as two.
  for (size_t i = 0; i < args.size(); ++i) tail += (i ? " " : "") + args[i];
  begin({}, tail);
}

void Rig::start_with_host_arguments(const std::vector<std::string>& args) { begin(args, {}); }

// An ASSERT here leaves only this function. After a failed configuration `started` is still false,
// so stop() does nothing.
void Rig::begin(const std::vector<std::string>& host_args, const std::optional<std::string>& tail) {
  HostEnvironment env;
  env.home = program;
  env.working_dir = data;
  env.pace_percent = 100;
  std::string error;
  ASSERT_TRUE(configure_machine(*pc, env, host_args, &error)) << error;
  // Comes after configure_machine, since it replaces the tail but keeps the program path set up by
  // then. start() without words still passes an empty tail, which replaces too; only nullopt
  // leaves the host's own.
  if (tail) pc->host_set_context({*tail, pc->program().program_path});
  pc->host_mouse_present(opts.mouse_present, opts.mouse_buttons);
  pc->host_set_palette_available(opts.palette_available);
  started = true;
  // The session every host runs: the keys held at start are let go once
  // the editor has read them.
  SessionOptions session;
  session.shift_held = opts.shift;
  session.grph_held = opts.grph;
  session.ctrl_held = opts.ctrl;
  session.start_notice = opts.start_notice;
  if (opts.keep_recovery) {
    session.recovery_home = program;
    // Recovery runs on the same virtual clock as the script, so wait_ms() moves it on as well.
    session.recovery_clock = [this] { return headless->now_ms(); };
  }
  headless->start(
      *pc, [this] { return run_plotkit(*editor); }, session);
  report_host_faults();
}

// Called after the start and after each run. The flag keeps one unmarked change from being added
// again at every later input.
void Rig::report_host_faults() {
  if (!headless->failure().empty()) ADD_FAILURE() << "editor failed: " << headless->failure();
  // A terminal or a window would not show such a change.
  if (!headless->unmarked_change().empty() && !unmarked_reported) {
    ADD_FAILURE() << "text screen: " << headless->unmarked_change();
    unmarked_reported = true;
  }
}

void Rig::stop() {
  if (!started) return;
  headless->stop();
  started = false;
}

// An event timed before the script's end is moved up to it, so events keep the order in which they
// were queued.
void Rig::schedule(ScriptEvent e) {
  e.at_ms = std::max(e.at_ms, script_end_ms());
  headless->schedule(std::move(e));
}

// The budget is checked after the input has run, and both limits are inclusive: with the defaults
// the 10,000th call passes and the 10,001st throws. A call counts once however many events it
// queued, so a click is one.
void Rig::run() {
  headless->run_until_idle();
  report_host_faults();
  ++inputs;
  if (now_ms() <= opts.budget_ms && inputs <= kRigMostInputs) return;
  const std::string spent = std::to_string(now_ms() / 1000) + " s of virtual time and " +
                            std::to_string(inputs) + " input calls";
  // The session is ended before the throw, so the editor is no longer running while the test
  // unwinds.
  stop();
  throw RigStuck("the test is stuck: " + spent + " spent, past the rig's budget of " +
                 std::to_string(opts.budget_ms / 1000) + " s and " +
                 std::to_string(kRigMostInputs) +
                 " calls; a click lost, or a wait that the script never ends?");
}

void Rig::close_window() {
  schedule({ScriptEvent::Close, script_end_ms()});
  run();
}

void Rig::move_px(int x_px, int y_px) {
  schedule({ScriptEvent::Move, script_end_ms(), x_px, y_px});
  run();
}

void Rig::move(int row, int col) { move_px(cell_x(col), cell_y(row)); }

// The button stays down across later calls until release(), so press, move and release can be
// checked step by step.
void Rig::press(Btn b) {
  ScriptEvent e{ScriptEvent::Button, script_end_ms()};
  e.button = static_cast<int>(b);
  e.down = true;
  schedule(e);
  run();
}

void Rig::release(Btn b) {
  ScriptEvent e{ScriptEvent::Button, script_end_ms()};
  e.button = static_cast<int>(b);
  e.down = false;
  schedule(e);
  run();
}

// The move is only queued; press() runs both events as one input.
void Rig::press_at(int row, int col, Btn b) {
  schedule({ScriptEvent::Move, script_end_ms(), cell_x(col), cell_y(row)});
  press(b);
}

// With hold_ms 0 the press and release carry the same time, and only the queue order separates
// them.
void Rig::click_px(int x_px, int y_px, Btn b, int hold_ms) {
  int64_t start = script_end_ms();
  schedule({ScriptEvent::Move, start, x_px, y_px});
  ScriptEvent down{ScriptEvent::Button, start};
  down.button = static_cast<int>(b);
  down.down = true;
  schedule(down);
  ScriptEvent up = down;
  up.down = false;
  up.at_ms = start + hold_ms;
  schedule(up);
  run();
}

void Rig::click(int row, int col, Btn b, int hold_ms) {
  click_px(cell_x(col), cell_y(row), b, hold_ms);
}

// With three cells, 40 ms steps and a start at 1000, the press is at 1000, the moves at 1040 and
// 1080, the release at 1120. A single cell is pressed at 1000 and released at 1040; an empty path
// costs no input.
void Rig::drag(const std::vector<Cell>& path, Btn b, int step_ms) {
  if (path.empty()) return;
  int64_t when = script_end_ms();
  schedule({ScriptEvent::Move, when, cell_x(path[0].col), cell_y(path[0].row)});
  ScriptEvent down{ScriptEvent::Button, when};
  down.button = static_cast<int>(b);
  down.down = true;
  schedule(down);
  for (size_t i = 1; i < path.size(); ++i) {
    when += step_ms;
    schedule({ScriptEvent::Move, when, cell_x(path[i].col), cell_y(path[i].row)});
  }
  ScriptEvent up = down;
  up.down = false;
  up.at_ms = when + step_ms;
  schedule(up);
  run();
}

// Sends the key's state alone, without a typed byte, even for Esc; key() adds that one.
void Rig::key_down(KeyBit k) {
  ScriptEvent e{ScriptEvent::Key, script_end_ms()};
  e.key = k;
  e.down = true;
  schedule(e);
  run();
}

void Rig::key_up(KeyBit k) {
  ScriptEvent e{ScriptEvent::Key, script_end_ms()};
  e.key = k;
  e.down = false;
  schedule(e);
  run();
}

void Rig::key(KeyBit k, int hold_ms) {
  int64_t start = script_end_ms();
  ScriptEvent e{ScriptEvent::Key, start};
  e.key = k;
  e.down = true;
  schedule(e);
  // Esc arrives both as a held key and as a character, so its byte is queued between the press and
  // the release.
  if (k.group == kKeyEsc.group && k.bit == kKeyEsc.bit) {
    ScriptEvent byte{ScriptEvent::Type, start};
    byte.bytes = "\x1b";
    schedule(byte);
  }
  ScriptEvent up = e;
  up.down = false;
  up.at_ms = start + hold_ms;
  schedule(up);
  run();
}

void Rig::type_sjis(const std::string& bytes) {
  ScriptEvent e{ScriptEvent::Type, script_end_ms()};
  e.bytes = bytes;
  schedule(e);
  run();
}

void Rig::type(const std::string& utf8) { type_sjis(sjis(utf8)); }

void Rig::edit_key(EditKey k) {
  ScriptEvent e{ScriptEvent::Edit, script_end_ms()};
  e.edit = k;
  schedule(e);
  run();
}

void Rig::wheel(int notches) {
  ScriptEvent e{ScriptEvent::Wheel, script_end_ms()};
  e.notches = notches;
  schedule(e);
  run();
}

// The text stays UTF-8 here, whereas type() converts to Shift_JIS first.
void Rig::paste(const std::string& utf8) {
  ScriptEvent e{ScriptEvent::Paste, script_end_ms()};
  e.bytes = utf8;
  schedule(e);
  run();
}

const std::string& Rig::clipboard() const { return pc->clipboard.copied; }

// The tick carries no input; it gives the script an event `ms` later, so the clock has to get
// there.
void Rig::wait_ms(int ms) {
  schedule({ScriptEvent::Tick, script_end_ms() + ms});
  run();
}

std::string Rig::screen_row(int row) const { return screen_row_utf8(*pc, row); }

std::string Rig::screen_text(int row, int col, int cells) const {
  return screen_row_utf8(*pc, row, col, cells);
}

std::string Rig::screen() const { return screen_dump(*pc); }

// Rows and columns count from 0 on an 80-column screen: row 24, column 19 is index 1939. Nothing
// is range-checked.
uint16_t Rig::screen_code(int row, int col) const { return pc->text.codes[row * 80 + col]; }
uint16_t Rig::screen_attr(int row, int col) const { return pc->text.attrs[row * 80 + col]; }

std::string Rig::sheet_text(int line, int col, int cells) const {
  return cells_to_utf8(editor->sheet.edit_data.data() + Sheet::cell_index(line, col), cells);
}

TextCode Rig::sheet_code(int line, int col) const { return editor->sheet.at(line, col); }

// Writes straight into the sheet's store without running the editor. A full-width character takes
// two cells, so "A駅" fills three. Text past the end of the store is dropped.
void Rig::set_sheet_text(int line, int col, const std::string& utf8) {
  std::string b = sjis(utf8);
  int cell = Sheet::cell_index(line, col);
  for (size_t i = 0; i < b.size() && cell < kStoreCells; ++i) {
    uint8_t c = static_cast<uint8_t>(b[i]);
    // A lead byte with nothing after it is stored as a single cell, so the read never passes the
    // end of the string.
    if (is_sjis_lead(c) && i + 1 < b.size()) {
      CellPair p = sjis_to_text_code(c, static_cast<uint8_t>(b[++i]));
      editor->sheet.edit_data[cell++] = p.left;
      if (cell < kStoreCells) editor->sheet.edit_data[cell++] = p.right;
    } else {
      editor->sheet.edit_data[cell++] = c;
    }
  }
}

void Rig::write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

// A file that cannot be opened gives an empty string, the same as an empty file; file_exists()
// tells them apart.
std::string Rig::read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// stat follows links, so a link whose target is missing counts as absent, and a directory counts
// as present.
bool Rig::file_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace pk::test

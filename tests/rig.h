// A test rig: one editor on its own virtual machine and headless host, with
// a temporary program directory and data directory, driven as a user drives
// it. Every input call queues its events and runs the editor until it waits
// for input again, so a test reads like a session.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/editor.h"
#include "core/screen_layout.h"
#include "editor/whole_editor.h"
#include "hosts/headless/headless_host.h"
#include "platform/machine.h"
#include "temp_folder.h"

namespace pk::test {

enum class Btn { Left = 0, Right = 1 };

struct Cell {
  int row;
  int col;
};

// What one rig lets a test spend, in virtual time and in input calls. A
// test that goes past either is stuck: a wait that the script never ends,
// or a loop of clicks that never gets where it goes (a lost click). It
// ends at once with what it was doing instead of running into the suite's
// timeout. The longest test takes about two minutes and 3,000 calls.
inline constexpr int64_t kRigBudgetMs = 10 * 60 * 1000;
inline constexpr int kRigMostInputs = 10000;

// Thrown by the rig's input calls once the budget is spent; the test ends
// with its message.
struct RigStuck : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct RigOptions {
  bool mouse_present = true;
  int mouse_buttons = 2;                           // 0: the NEC driver
  bool shift = false, grph = false, ctrl = false;  // held at start
  bool palette_available = true;
  bool keep_recovery = false;  // a recovery keeper in front of the host, on virtual time
  std::vector<std::string> start_notice;  // what the start has to say, in a box
  int64_t budget_ms = kRigBudgetMs;
};

class Rig {
 public:
  explicit Rig(RigOptions options = {});
  ~Rig();

  // Starts the editor with these command-line words; runs until it waits.
  void start(const std::vector<std::string>& args = {});
  // Starts it as a host does, with its own arguments (UTF-8 host paths).
  void start_with_host_arguments(const std::vector<std::string>& args);
  void stop();

  // ---- input, each run until the editor waits again ----
  void move(int row, int col);
  void move_px(int x_px, int y_px);
  void press(Btn b = Btn::Left);
  void release(Btn b = Btn::Left);
  void press_at(int row, int col, Btn b = Btn::Left);
  // Move, press, hold for `hold_ms`, release.
  void click(int row, int col, Btn b = Btn::Left, int hold_ms = 0);
  void click(Cell at, Btn b = Btn::Left, int hold_ms = 0) { click(at.row, at.col, b, hold_ms); }
  void click_px(int x_px, int y_px, Btn b = Btn::Left, int hold_ms = 0);
  // Press at the first cell, move through the others `step_ms` apart, release at the last.
  void drag(const std::vector<Cell>& path, Btn b = Btn::Left, int step_ms = 40);
  void key(KeyBit k, int hold_ms = 0);
  void key_down(KeyBit k);
  void key_up(KeyBit k);
  void esc(int hold_ms = 0) { key(kKeyEsc, hold_ms); }
  // Types UTF-8 text (converted to Shift_JIS); "\r" is Return, "\b" Backspace.
  void type(const std::string& utf8);
  void type_sjis(const std::string& bytes);
  // Ctrl+Z / Ctrl+Y as the hosts deliver them.
  void undo() { edit_key(EditKey::Undo); }
  void redo() { edit_key(EditKey::Redo); }
  void edit_key(EditKey k);
  // Wheel notches with the pointer where it is; up (away from the user) negative.
  void wheel(int notches);
  // Text pasted into the host (bracketed paste, Ctrl+V), UTF-8.
  void paste(const std::string& utf8);
  // What the editor last put on the system clipboard.
  const std::string& clipboard() const;
  // The window's close button, as the window host passes it on.
  void close_window();
  // Lets `ms` of virtual time pass with whatever is held still held.
  void wait_ms(int ms);

  // ---- what the user sees ----
  std::string screen_row(int row) const;
  std::string screen_text(int row, int col, int cells) const;
  std::string screen() const;
  uint16_t screen_code(int row, int col) const;
  uint16_t screen_attr(int row, int col) const;
  // `cells` cells of sheet line `line` from `col`, as UTF-8.
  std::string sheet_text(int line, int col, int cells) const;
  TextCode sheet_code(int line, int col) const;
  void set_sheet_text(int line, int col, const std::string& utf8);

  // ---- state ----
  Editor& ed() { return *editor; }
  const Editor& ed() const { return *editor; }
  Machine& machine() { return *pc; }
  HeadlessHost& host() { return *headless; }
  bool exited() const { return headless->finished(); }
  int exit_code() const { return headless->exit_code(); }
  int64_t now_ms() const { return headless->now_ms(); }

  // ---- files ----
  const std::string& program_dir() const { return program; }
  const std::string& data_dir() const { return data; }
  std::string data_path(const std::string& name) const { return data + "/" + name; }
  static void write_file(const std::string& path, const std::string& bytes);
  static std::string read_file(const std::string& path);
  static bool file_exists(const std::string& path);

 private:
  // A DOS command tail replaces the one made of the host's arguments.
  void begin(const std::vector<std::string>& host_args, const std::optional<std::string>& tail);
  void schedule(ScriptEvent e);  // never before the end of the script
  // Runs the editor until it waits; throws RigStuck past the budget.
  void run();
  int64_t script_end_ms() const { return headless->script_end_ms(); }
  // Fails the test once for an editor failure or an unmarked screen change.
  void report_host_faults();

  RigOptions opts;
  TempFolder program_folder, data_folder;  // removed after the editor has stopped
  std::string program, data;
  std::unique_ptr<Machine> pc;
  std::unique_ptr<WholeEditor> editor;
  std::unique_ptr<HeadlessHost> headless;
  bool started = false;
  bool unmarked_reported = false;
  int inputs = 0;  // input calls so far
};

// Cell centre in pixels, as a host that knows only cells reports it.
inline int cell_x(int col) { return col_left_px(col) + kCellWidthPx / 2; }
inline int cell_y(int row) { return row_top_px(row) + kCellHeightPx / 2; }

// Where a click takes a menu entry, and 終了: inside its label.
inline Cell menu_cell(MenuItem item) {
  const MenuEntry& e = menu_entry(item);
  return {e.area.row, e.label_col + 2};
}
inline constexpr Cell kExitCell{kExitEntry.area.row, kExitEntry.label_col + 2};

}  // namespace pk::test

#include "core/mouse_poll.h"

#include <cstdlib>

#include "core/close_request.h"
#include "core/editor.h"
#include "core/help.h"
#include "core/lock_mode.h"
#include "core/screen_layout.h"
#include "core/sheet.h"
#include "core/undo.h"
#include "core/waits.h"

namespace pk {
namespace {

// The lock's hold on a cell of the edit window: V-Lock keeps the locked
// row, H-Lock the locked column.
CellPos locked(const Editor& ed, CellPos c) {
  if (ed.dispatch.tool_mode == ToolMode::LockSelect || !in_edit_window(c.row)) return c;
  if (ed.lock.mode == kLockVertical) c.row = ed.lock.row;
  if (ed.lock.mode == kLockHorizontal) c.col = ed.lock.col;
  return c;
}

void add_passed(std::vector<CellPos>& passed, CellPos c) {
  if (passed.empty() || passed.back().col != c.col || passed.back().row != c.row)
    passed.push_back(c);
}

// The cells of the read's way, each step joined by a straight run of cells,
// for the terminal and the window report a fast hand only every few cells.
void note_passed_cells(Editor& ed, bool same_buttons) {
  std::vector<CellPos>& passed = ed.mouse.passed;
  passed.clear();
  const auto& path = ed.pc.mouse_path();
  if (same_buttons && (ed.mouse.left || ed.mouse.right) && !path.empty()) {
    int col = col_of_px(path.front().x_px), row = row_of_px(path.front().y_px);
    add_passed(passed, locked(ed, {static_cast<uint8_t>(row), static_cast<uint8_t>(col)}));
    for (const PointerPoint& p : path) {
      const int to_col = col_of_px(p.x_px), to_row = row_of_px(p.y_px);
      const int dc = std::abs(to_col - col), dr = std::abs(to_row - row);
      const int sc = to_col > col ? 1 : -1, sr = to_row > row ? 1 : -1;
      int err = dc - dr;
      while (col != to_col || row != to_row) {
        const int e2 = 2 * err;
        if (e2 > -dr) {
          err -= dr;
          col += sc;
        }
        if (e2 < dc) {
          err += dc;
          row += sr;
        }
        add_passed(passed, locked(ed, {static_cast<uint8_t>(row), static_cast<uint8_t>(col)}));
      }
    }
  }
  add_passed(passed, ed.mouse.cell);
}

// Wheel notches scroll the window a line each, as the scroll arrows do, at
// the waits where a click could reach an arrow: on the sheet, buttons up.
// Returns whether the window moved.
bool take_wheel(Editor& ed, int lines) {
  if (lines == 0 || !waits_on_the_sheet(ed)) return false;
  const int before = ed.sheet.top_line;
  for (; lines != 0; lines += lines < 0 ? 1 : -1) {
    const int top = ed.sheet.top_line;
    if (lines < 0) {
      scroll_up_one(ed);
    } else {
      scroll_down_one(ed);
    }
    if (ed.sheet.top_line == top) break;  // at the end of the sheet
    refresh_edit_window(ed);
  }
  return ed.sheet.top_line != before;
}

}  // namespace

void poll_mouse(Editor& ed) {
  MouseState& ms = ed.mouse;
  // The buttons read as up while the machine waits for input, and the cell
  // stays the last poll's for a caller looking on; then every field is set.
  note_sheet_changes(ed);
  const bool held_before = ms.left || ms.right;
  ms.left = ms.right = 0;
  const bool left_before = ed.pc.mouse.left, right_before = ed.pc.mouse.right;
  MouseRegisters r = ed.pc.mouse_read();
  if (ms.driver_buttons == 0) {
    ms.left = r.ax == 0xFFFF;
    ms.right = r.bx == 0xFFFF;
  } else {
    ms.left = r.bx & 1;
    ms.right = (r.bx >> 1) & 1;
  }
  ms.cell.col = static_cast<uint8_t>(col_of_px(r.x_px));
  const uint8_t row = static_cast<uint8_t>(row_of_px(r.y_px));
  ms.cell.row = row;
  take_history_key(ed, r.edit_key);
  // The line under the pointer is another one now.
  if (take_wheel(ed, r.wheel_lines)) ms.last_number_row = 0xFF;
  // Only the main loop takes a paste; any other wait lets it go by.
  ms.pasted = std::move(r.pasted);

  if ((ms.left || ms.right) && !ed.dispatch.boxes_shut) {
    if (on_help_box(ms.cell)) {
      if (ed.dispatch.help_guard != 0xFF) show_help(ed);
    } else if (on_lock_box(ms.cell)) {
      if (ed.dispatch.tool_mode == ToolMode::None) select_lock_mode(ed);
    }
  }

  if (row != ms.last_number_row) {
    ms.last_number_row = row;
    const int top = ed.sheet.top_line;
    const int line = in_edit_window(row) ? sheet_line_of_row(top, row) : top;
    const int at = kStatusRow * kScreenCols + kLineNumberCol;
    ed.pc.set_text_code(at, static_cast<uint16_t>(0x30 + line / 10 % 10));
    ed.pc.set_text_code(at + 1, static_cast<uint16_t>(0x30 + line % 10));
  }

  ms.cell = locked(ed, ms.cell);
  note_passed_cells(ed, (ms.left != 0) == left_before && (ms.right != 0) == right_before);
  take_close_request(ed, held_before);
}

}  // namespace pk

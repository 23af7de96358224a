#include "core/mouse_poll.h"

#include "core/editor.h"
#include "core/help.h"
#include "core/lock_mode.h"
#include "core/screen_layout.h"
#include "core/undo.h"

namespace pk {

void poll_mouse(Editor& ed) {
  MouseState& ms = ed.mouse;
  // The buttons read as up while the machine waits for input, and the cell
  // stays the last poll's for a caller looking on; then every field is set.
  note_sheet_changes(ed);
  ms.left = ms.right = 0;
  MouseRegisters r = ed.pc.mouse_read();
  if (ms.driver_kind == 0) {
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

  if (ed.dispatch.tool_mode != ToolMode::LockSelect && in_edit_window(ms.cell.row)) {
    if (ed.lock.mode == kLockVertical) ms.cell.row = ed.lock.row;
    if (ed.lock.mode == kLockHorizontal) ms.cell.col = ed.lock.col;
  }
}

}  // namespace pk

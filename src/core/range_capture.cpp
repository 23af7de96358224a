/*
 * Marks a rectangle of the edit window, lets it follow the pointer, and copies it into the paste
 * buffer. Corners come as screen cells in either order; they are sorted first, and screen rows are
 * turned into sheet lines through the window's top line. Marking only changes attribute words, so
 * the screen shows it after refresh_edit_attributes.
 */
#include "core/range_capture.h"

#include <algorithm>
#include <cstdint>

#include "core/close_request.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/paste_state.h"
#include "core/screen_layout.h"
#include "core/sheet.h"

namespace pk {
namespace {

struct Rect {
  int left_col, right_col, top_row, bottom_row;
  int width() const { return right_col - left_col + 1; }
  int height() const { return bottom_row - top_row + 1; }
};

Rect rect_of(CellPos s, CellPos e) {
  return {std::min(s.col, e.col), std::max(s.col, e.col), std::min(s.row, e.row),
          std::max(s.row, e.row)};
}

// The AttrData / EditData index of a cell of the window.
int data_index(const Editor& ed, int row, int col) {
  return Sheet::cell_index(sheet_line_of_row(ed.sheet.top_line, row), col);
}

// The high byte of the word is kept; only the low one is replaced.
void set_attr_low(uint16_t& word, uint8_t attr) {
  word = static_cast<uint16_t>((word & 0xFF00) | attr);
}

}  // namespace

void highlight_range(Editor& ed, CellPos s, CellPos e) {
  const Rect r = rect_of(s, e);
  for (int row = r.top_row; row <= r.bottom_row; ++row)
    for (int col = r.left_col; col <= r.right_col; ++col)
      set_attr_low(ed.sheet.attr_data[data_index(ed, row, col)], kAttrReverse);
}

// Both corners must lie in the edit window: its 15 rows of 80 cells are exactly the 1,200 cells
// the buffer holds.
void capture_range(Editor& ed, CellPos s, CellPos e) {
  PasteBuffer& pb = ed.paste;
  const Rect r = rect_of(s, e);
  pb.width = static_cast<uint16_t>(r.width());
  pb.height = static_cast<uint16_t>(r.height());
  int k = 0;
  for (int row = r.top_row; row <= r.bottom_row; ++row) {
    for (int col = r.left_col; col <= r.right_col; ++col) {
      const int at = data_index(ed, row, col);
      set_attr_low(ed.sheet.attr_data[at], kAttrNormal);
      pb.cells[k++] = ed.sheet.edit_data[at];
      if (pb.capture_mode == CaptureMode::Move) ed.sheet.edit_data[at] = kBlankCell;
    }
  }
  refresh_edit_attributes(ed);
  refresh_edit_window(ed);
  ed.pc.pause_long();
}

void follow_range_highlight(Editor& ed, CellPos s) {
  MouseState& ms = ed.mouse;
  CellPos last = s;
  highlight_range(ed, s, s);
  refresh_edit_attributes(ed);
  for (;;) {
    ed.pc.pause_short();
    poll_mouse(ed);
    // Buttons are tested before movement, so the click that ends the loop is still in the mouse
    // state when the caller looks.
    if (ms.right || ms.left || close_requested(ed)) {
      clear_highlight(ed);
      refresh_edit_attributes(ed);
      return;
    }
    if (ms.cell.col == last.col && ms.cell.row == last.row) continue;
    // The old rectangle goes first, since a smaller new one would leave its outer cells reversed.
    clear_highlight(ed);
    refresh_edit_attributes(ed);
    last = ms.cell;
    highlight_range(ed, s, last);
    refresh_edit_attributes(ed);
  }
}

}  // namespace pk

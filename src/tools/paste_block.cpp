// Paste: while the right button is held the paste buffer's block follows the
// pointer as a preview on the screen, and the window scrolls when the
// pointer is above or below it; where the button comes up inside the window
// the block is written into the sheet, its top-left cell at the pointer.
#include "tools/paste_block.h"

#include <algorithm>

#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/paste_state.h"
#include "core/screen_layout.h"
#include "core/sheet.h"

namespace pk {
namespace {

// The part of the block that is drawn: `cols` cells of each of `rows` rows.
struct Extent {
  int cols;
  int rows;
};

// The columns that fit between the pointer and column 79; the paste keeps
// the cells it leaves out of each row in row_skip.
int drawn_cols(Editor& ed) {
  PasteBuffer& pb = ed.paste;
  const int col = ed.mouse.cell.col;
  const int w = col + pb.width <= kSheetCols ? pb.width : kSheetCols - col;
  pb.row_skip = static_cast<uint16_t>(2 * (pb.width - w));
  return w;
}

// Calls put(r, c, code) for every drawn cell of the block. A damaged part can
// claim more than 80 x 15 cells: the rows stay at most 15, and a cell whose
// place lies past the buffer's 1,200 entries is never read.
template <class Put>
void for_each_cell(const PasteBuffer& pb, Extent ext, Put put) {
  const int rows = std::min(ext.rows, kPasteRows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < ext.cols; ++c) {
      const long k = static_cast<long>(r) * pb.width + c;
      if (k >= kPasteCells) return;
      put(r, c, pb.cells[static_cast<size_t>(k)]);
    }
  }
}

// Into the text screen only, down to the window's last row.
void draw_preview(Editor& ed) {
  const int cols = drawn_cols(ed);
  const int row = ed.mouse.cell.row;
  const int rows = std::min<int>(ed.paste.height, kWindowLastRow + 1 - row);
  const int at = cell_screen_offset(ed);
  for_each_cell(ed.paste, {cols, rows}, [&](int r, int c, TextCode code) {
    ed.pc.set_text_code(at + r * kScreenCols + c, code);
  });
}

// Into EditData; rows that would fall below the sheet's last line are dropped.
void write_block(Editor& ed) {
  const int cols = drawn_cols(ed);
  const int line = sheet_line_of_row(ed.sheet.top_line, ed.mouse.cell.row);
  const int rows = std::min<int>(ed.paste.height, kSheetLines - line + 1);
  const int at = cell_data_offset(ed);
  for_each_cell(ed.paste, {cols, rows}, [&](int r, int c, TextCode code) {
    ed.sheet.edit_data[static_cast<size_t>(at + r * kSheetCols + c)] = code;
  });
}

}  // namespace

void paste_block(Editor& ed) {
  if (ed.paste.width == 0) {
    refresh_edit_window(ed);
    return;
  }
  MouseState& ms = ed.mouse;
  // The held button passes over the status bar on its way to scroll up: a
  // paste in hand must not open help or the lock selection, whose own right
  // click would then put the block down.
  struct ShutBoxes {
    explicit ShutBoxes(DispatchState& dispatch) : d(dispatch) { d.boxes_shut = 1; }
    ~ShutBoxes() { d.boxes_shut = 0; }
    DispatchState& d;
  } shut(ed.dispatch);
  for (;;) {
    ed.pc.pause_short();
    poll_mouse(ed);
    const int row = ms.cell.row;
    if (ms.right) {
      if (row < kWindowFirstRow) {
        scroll_up_one(ed);
      } else if (row > kWindowLastRow) {
        scroll_down_one(ed);
      }
      // The refresh also takes away the last preview.
      refresh_edit_window(ed);
      if (in_edit_window(row)) draw_preview(ed);
      continue;
    }
    if (in_edit_window(row)) write_block(ed);
    refresh_edit_window(ed);
    return;
  }
}

}  // namespace pk

/*
 * Copies the sheet's visible lines to the text screen, codes and attributes separately, and moves
 * the window over the sheet. Both copies start at top_line; scrolling changes only that number, so
 * the new lines show after the next refresh.
 */
#include "core/sheet.h"

#include "core/editor.h"
#include "core/screen_layout.h"

namespace pk {
namespace {

// The sheet's lines from top_line on, as the window's rows of the screen.
template <class SheetWords>
const uint16_t* window_lines(const Editor& ed, const SheetWords& from) {
  return from.data() + Sheet::cell_index(ed.sheet.top_line, 0);
}

constexpr int kWindowFirstCell = kWindowFirstRow * kScreenCols;
constexpr int kWindowCells = kWindowRows * kSheetCols;

}  // namespace

void refresh_edit_window(Editor& ed) {
  ed.pc.write_text_codes(kWindowFirstCell, window_lines(ed, ed.sheet.edit_data), kWindowCells);
}

void refresh_edit_attributes(Editor& ed) {
  ed.pc.write_text_attrs(kWindowFirstCell, window_lines(ed, ed.sheet.attr_data), kWindowCells);
}

void clear_highlight(Editor& ed) {
  ed.sheet.attr_data.fill(kAttrWordNormal);
  refresh_edit_attributes(ed);
}

int cell_screen_offset(const Editor& ed) {
  return ed.mouse.cell.row * kScreenCols + ed.mouse.cell.col;
}

int cell_data_offset(const Editor& ed) {
  return Sheet::cell_index(sheet_line_of_row(ed.sheet.top_line, ed.mouse.cell.row),
                           ed.mouse.cell.col);
}

void scroll_up_one(Editor& ed) {
  if (ed.sheet.top_line != 1) --ed.sheet.top_line;
  ed.pc.pause_long();
}

void scroll_down_one(Editor& ed) {
  if (ed.sheet.top_line != kTopLineMax) ++ed.sheet.top_line;
  ed.pc.pause_long();
}

}  // namespace pk

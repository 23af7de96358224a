#include "core/sheet.h"

#include <algorithm>

#include "core/editor.h"
#include "core/screen_layout.h"

namespace pk {
namespace {

// The sheet's lines from top_line on into the window's rows of a screen plane.
template <class SheetWords, class ScreenWords>
void copy_window(Editor& ed, const SheetWords& from, ScreenWords& to) {
  const int first = Sheet::cell_index(ed.sheet.top_line, 0);
  std::copy_n(from.begin() + first, kWindowRows * kSheetCols,
              to.begin() + kWindowFirstRow * kSheetCols);
  ++ed.pc.text.generation;
}

}  // namespace

void refresh_edit_window(Editor& ed) { copy_window(ed, ed.sheet.edit_data, ed.pc.text.codes); }

void refresh_edit_attributes(Editor& ed) { copy_window(ed, ed.sheet.attr_data, ed.pc.text.attrs); }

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

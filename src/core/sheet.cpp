#include "core/sheet.h"

#include <algorithm>

#include "core/editor.h"

namespace pk {

void refresh_edit_window(Editor& ed) {
  const int first = Sheet::cell_index(ed.sheet.top_line, 0);
  auto& codes = ed.pc.text.codes;
  std::copy_n(ed.sheet.edit_data.begin() + first, kWindowRows * kSheetCols,
              codes.begin() + kWindowFirstRow * kSheetCols);
  ++ed.pc.text.generation;
}

void refresh_edit_attributes(Editor& ed) {
  const int first = Sheet::cell_index(ed.sheet.top_line, 0);
  auto& attrs = ed.pc.text.attrs;
  std::copy_n(ed.sheet.attr_data.begin() + first, kWindowRows * kSheetCols,
              attrs.begin() + kWindowFirstRow * kSheetCols);
  ++ed.pc.text.generation;
}

void clear_highlight(Editor& ed) {
  ed.sheet.attr_data.fill(kAttrWordNormal);
  refresh_edit_attributes(ed);
}

int cell_screen_offset(const Editor& ed) {
  return ed.mouse.cell.row * kSheetCols + ed.mouse.cell.col;
}

int cell_data_offset(const Editor& ed) {
  return (ed.sheet.top_line - 1 + ed.mouse.cell.row - kWindowFirstRow) * kSheetCols +
         ed.mouse.cell.col;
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

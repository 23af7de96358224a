// The sheet shifts of the command bar. The whole sheet moves by one cell or
// one line, whatever part of it the window shows; what goes over an edge is
// dropped and blanks come in on the other side. Cells move one by one, so a
// full-width character pushed half over an edge leaves its other half
// behind. The attributes stay where they are; the overflow lines stay too.
#include "tools/sheet_shift.h"

#include <algorithm>

#include "core/editor.h"
#include "core/sheet.h"

namespace pk {
namespace {

// Lines 1 to 57 only: the overflow lines behind them never move.
auto line_begin(Editor& ed, int line) {
  return ed.sheet.edit_data.begin() + Sheet::cell_index(line, 0);
}

}  // namespace

void shift_left(Editor& ed) {
  for (int line = 1; line <= kSheetLines; ++line) {
    auto first = line_begin(ed, line);
    std::copy(first + 1, first + kSheetCols, first);
    first[kSheetCols - 1] = kBlankCell;
  }
  refresh_edit_window(ed);
}

void shift_right(Editor& ed) {
  for (int line = 1; line <= kSheetLines; ++line) {
    auto first = line_begin(ed, line);
    std::copy_backward(first, first + kSheetCols - 1, first + kSheetCols);
    first[0] = kBlankCell;
  }
  refresh_edit_window(ed);
}

void shift_up(Editor& ed) {
  std::copy(line_begin(ed, 2), line_begin(ed, kSheetLines + 1), line_begin(ed, 1));
  std::fill_n(line_begin(ed, kSheetLines), kSheetCols, kBlankCell);
  refresh_edit_window(ed);
}

void shift_down(Editor& ed) {
  std::copy_backward(line_begin(ed, 1), line_begin(ed, kSheetLines),
                     line_begin(ed, kSheetLines + 1));
  std::fill_n(line_begin(ed, 1), kSheetCols, kBlankCell);
  refresh_edit_window(ed);
}

}  // namespace pk

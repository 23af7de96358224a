// Helpers for the cut tool and paste tests: the clicks that open the cut
// tool and choose a range, a patterned sheet whose every cell can be told
// apart, and whole-sheet snapshots to show that nothing else changed.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/sheet.h"
#include "platform/sjis.h"
#include "rig.h"

namespace pk::test {

// カット on the main menu.
inline void open_cut_tool(Rig& rig) { rig.click(20, 74); }

// カット, then 範囲指定 in the cut box.
inline void open_range_select(Rig& rig) {
  open_cut_tool(rig);
  rig.click(18, 22);
}

// A start click at `from`, then the end click at `to` with `end`.
inline void choose_range(Rig& rig, Cell from, Cell to, Btn end) {
  rig.click(from.row, from.col);
  rig.click(to.row, to.col, end);
}

// A half-width cell that names its own place: lines and columns give
// different letters and digits, so a block that lands one cell off shows.
inline TextCode pattern_code(int line, int col) {
  return static_cast<TextCode>(0x21 + (line * 7 + col) % 94);
}

// Fills lines 1..57 with pattern_code and shows the window.
inline void fill_pattern(Rig& rig) {
  Sheet& sh = rig.ed().sheet;
  for (int line = 1; line <= kSheetLines; ++line)
    for (int col = 0; col < kSheetCols; ++col) sh.at(line, col) = pattern_code(line, col);
  refresh_edit_window(rig.ed());
}

// The left and right cells of a full-width character given as UTF-8.
inline CellPair full_width(const char* utf8) {
  std::string b = sjis(utf8);
  return sjis_to_text_code(static_cast<uint8_t>(b[0]), static_cast<uint8_t>(b[1]));
}

using Store = std::array<TextCode, kStoreCells>;
inline Store sheet_snapshot(const Rig& rig) { return rig.ed().sheet.edit_data; }

// The window rows show the sheet from the top line, with no preview left.
inline void expect_window_shows_sheet(const Rig& rig) {
  const Editor& ed = rig.ed();
  for (int row = kWindowFirstRow; row <= kWindowLastRow; ++row)
    for (int col = 0; col < kSheetCols; ++col)
      ASSERT_EQ(rig.screen_code(row, col), ed.sheet.at(ed.sheet.top_line + row - 2, col))
          << "row " << row << " col " << col;
}

// No attribute of the sheet or of the window keeps the highlight.
inline void expect_no_highlight(const Rig& rig) {
  for (uint16_t w : rig.ed().sheet.attr_data) ASSERT_EQ(w, kAttrWordNormal);
  for (int row = kWindowFirstRow; row <= kWindowLastRow; ++row)
    for (int col = 0; col < kSheetCols; ++col) ASSERT_EQ(rig.screen_attr(row, col), kAttrNormal);
}

}  // namespace pk::test

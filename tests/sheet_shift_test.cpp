// The four sheet shifts of the sub-menu's command bar: the whole sheet moves
// by a cell or a line, what goes over the edge is dropped, blanks come in,
// double-byte halves move as cells and the attributes stay where they are.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "colour_support.h"
#include "core/sheet_state.h"

namespace pk::test {
namespace {

// The command bar's shift labels (row 24), by a column inside each.
constexpr int kLeftCol = 33, kRightCol = 42, kUpCol = 51, kDownCol = 60;

// A sheet whose every cell differs from its neighbours, so a cell moved to
// a wrong place or not moved cannot pass; the overflow lines hold marks of
// their own.
void fill_sheet(Rig& rig) {
  Sheet& sheet = rig.ed().sheet;
  for (int line = 1; line <= kSheetLines + kOverflowLines; ++line)
    for (int col = 0; col < kSheetCols; ++col)
      sheet.at(line, col) = static_cast<TextCode>(0x21 + (line * 13 + col * 7) % 94);
  for (int i = 0; i < kSheetCells; ++i)
    sheet.attr_data[i] = i % 3 ? kAttrWordNormal : kAttrWordReverse;
}

}  // namespace

// Each shift against the sheet it started from: cell (line, col) now holds
// what was at (line + dl, col + dc), or a blank where that is off the sheet.
TEST(SheetShift, EachShiftMovesTheWholeSheet) {
  struct Case {
    const char* name;
    int col;
    int dl, dc;
  };
  const Case cases[] = {
      {"左移動", kLeftCol, 0, 1},
      {"右移動", kRightCol, 0, -1},
      {"上移動", kUpCol, 1, 0},
      {"下移動", kDownCol, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    fill_sheet(rig);
    rig.ed().sheet.top_line = 20;  // the window shows the middle; the whole sheet moves
    const Sheet before = rig.ed().sheet;
    open_sub_menu(rig);
    rig.click(24, c.col);
    const Sheet& after = rig.ed().sheet;
    for (int line = 1; line <= kSheetLines; ++line) {
      for (int col = 0; col < kSheetCols; ++col) {
        const int from_line = line + c.dl, from_col = col + c.dc;
        const bool on_sheet =
            from_line >= 1 && from_line <= kSheetLines && from_col >= 0 && from_col < kSheetCols;
        const TextCode want = on_sheet ? before.at(from_line, from_col) : kBlankCell;
        ASSERT_EQ(after.at(line, col), want) << "line " << line << ", column " << col;
      }
    }
    EXPECT_EQ(after.attr_data, before.attr_data) << "attributes untouched";
    for (int line = kSheetLines + 1; line <= kSheetLines + kOverflowLines; ++line)
      for (int col = 0; col < kSheetCols; ++col)
        ASSERT_EQ(after.at(line, col), before.at(line, col)) << "overflow line " << line;
    // The window shows the moved sheet.
    for (int row = 2; row <= 16; ++row)
      EXPECT_EQ(rig.screen_text(row, 0, 80), rig.sheet_text(20 + row - 2, 0, 80)) << row;
  }
}

// A full-width character at columns 0 and 1 shifted left leaves its right
// half alone in column 0; shifted right from 78 and 79, its left half in 79.
TEST(SheetShift, FullWidthHalvesMoveAsCells) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(5, 0, "道X");
  rig.set_sheet_text(6, 78, "家");
  const TextCode michi_right = rig.sheet_code(5, 1), ie_left = rig.sheet_code(6, 78);
  open_sub_menu(rig);
  rig.click(24, kLeftCol);
  EXPECT_EQ(rig.sheet_code(5, 0), michi_right);
  EXPECT_EQ(rig.sheet_code(5, 1), 'X');
  rig.click(24, kRightCol);
  rig.click(24, kRightCol);
  EXPECT_EQ(rig.sheet_code(6, 79), ie_left);
  EXPECT_EQ(rig.sheet_code(5, 2), michi_right) << "a half moves into any column";
}

// Four shifts left and four right give the sheet back, minus the four
// columns dropped at the left edge, which come back blank.
TEST(SheetShift, FourLeftThenFourRightLoseOnlyTheDroppedColumns) {
  Rig rig;
  rig.start();
  fill_sheet(rig);
  const Sheet before = rig.ed().sheet;
  open_sub_menu(rig);
  for (int i = 0; i < 4; ++i) rig.click(24, kLeftCol);
  for (int i = 0; i < 4; ++i) rig.click(24, kRightCol);
  const Sheet& after = rig.ed().sheet;
  for (int line = 1; line <= kSheetLines; ++line)
    for (int col = 0; col < kSheetCols; ++col)
      ASSERT_EQ(after.at(line, col), col < 4 ? kBlankCell : before.at(line, col))
          << "line " << line << ", column " << col;
  EXPECT_EQ(after.attr_data, before.attr_data);
}

}  // namespace pk::test

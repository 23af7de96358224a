// Every map piece, clicked onto the sheet: the whole rectangle it writes,
// the last anchor row and column that still write, the first ones past them
// that write nothing, and how far down the sheet its lowest anchor reaches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rig.h"
#include "stamping_support.h"

namespace pk::test {
namespace {

// One row of the table that drives all four tests. The figures are written out by hand, not taken
// from the program's own piece table, so a change to a piece has to be made here as well.
struct PieceCase {
  const char* name;
  MenuItem item;
  RoadDirection direction;  // RoadDirection::None for houses and crossings
  int lowest_row;           // T
  // For nearly all pieces this plus the width is 80, as with LargeHouse at 71 + 9. NormalVertical
  // and SmallVertical stop earlier, at 72, and leave 2 and 4 columns free.
  int rightmost_col;        // C
  int last_line_at_bottom;  // the piece's last sheet line, anchored at row T with top line 43
  // Divided by 16 this gives the text row, which must lie below lowest_row so that dragging down
  // can reach the scroll zone: 271 is row 16, 239 is row 14.
  int floor_px;             // the lowest pointer y while dragging
  // Top row first. Spaces count, since a piece overwrites its whole rectangle, and all rows of a
  // piece must fill the same number of cells.
  std::vector<std::string> rows;
};

// The cells a row of the pattern must leave on the sheet: ASCII as itself,
// the full-width slashes as their left and right halves.
std::vector<TextCode> expected_cells(const std::string& row) {
  std::vector<TextCode> out;
  // No step in the loop header: each branch moves on by the bytes it used. A slash takes three
  // bytes of UTF-8 but two cells, so a row's string length is not its width. The first row of
  // LargeRightDiagonal has 17 bytes and 15 cells.
  for (size_t i = 0; i < row.size();) {
    if (row.compare(i, 3, "／") == 0) {
      // The low byte is the JIS high byte less 0x20 and the high byte is the JIS low byte. The
      // right half has 0x80 added to that, so 0x3F becomes 0xBF.
      out.push_back(0x3F01);  // JIS 0x213F
      out.push_back(0xBF01);
      i += 3;
    } else if (row.compare(i, 3, "＼") == 0) {
      out.push_back(0x4001);  // JIS 0x2140
      out.push_back(0xC001);
      i += 3;
    } else {
      out.push_back(static_cast<uint8_t>(row[i]));
      i += 1;
    }
  }
  return out;
}

// The pattern's cells at (line, col) of the sheet, or at (row, col) of the
// text screen.
template <typename CodeAt>
::testing::AssertionResult pattern_in(CodeAt code_at, const PieceCase& pc, int first, int col) {
  // Stops at the first cell that differs and names it. The caller's code_at decides whether sheet
  // or screen is read, so both are held to the same pattern.
  for (size_t r = 0; r < pc.rows.size(); ++r) {
    const std::vector<TextCode> want = expected_cells(pc.rows[r]);
    for (size_t c = 0; c < want.size(); ++c) {
      const TextCode got = code_at(first + static_cast<int>(r), col + static_cast<int>(c));
      if (got != want[c])
        return ::testing::AssertionFailure() << "row " << r << " cell " << c << ": 0x" << std::hex
                                             << got << " instead of 0x" << want[c];
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult pattern_at(const Rig& rig, const PieceCase& pc, int line, int col) {
  return pattern_in([&](int l, int c) { return rig.sheet_code(l, c); }, pc, line, col);
}

::testing::AssertionResult pattern_on_screen(const Rig& rig, const PieceCase& pc, int row,
                                             int col) {
  return pattern_in([&](int r, int c) { return rig.screen_code(r, c); }, pc, row, col);
}

// Measures the first row only, which is enough while all rows of a piece are equally wide.
int width_of(const PieceCase& pc) { return static_cast<int>(expected_cells(pc.rows[0]).size()); }

// clang-format off
const PieceCase kCases[] = {
    {"LargeHorizontal", MenuItem::LargeRoad, RoadDirection::Horizontal, 13, 76, 57, 271,
     {"----", "    ", "    ", "----"}},
    {"NormalHorizontal", MenuItem::NormalRoad, RoadDirection::Horizontal, 13, 76, 56, 271, {"----", "    ", "----"}},
    {"SmallHorizontal", MenuItem::SmallRoad, RoadDirection::Horizontal, 13, 76, 55, 271, {"----", "----"}},
    {"LargeVertical", MenuItem::LargeRoad, RoadDirection::Vertical, 13, 72, 57, 271,
     {"|      |", "|      |", "|      |", "|      |"}},
    {"NormalVertical", MenuItem::NormalRoad, RoadDirection::Vertical, 13, 72, 57, 271,
     {"|    |", "|    |", "|    |", "|    |"}},
    {"SmallVertical", MenuItem::SmallRoad, RoadDirection::Vertical, 13, 72, 57, 271, {"|  |", "|  |", "|  |", "|  |"}},
    {"LargeRightDiagonal", MenuItem::LargeRoad, RoadDirection::RightDiagonal, 13, 65, 57, 271,
     {"      ／     ／", "    ／     ／  ", "  ／     ／    ", "／     ／      "}},
    {"NormalRightDiagonal", MenuItem::NormalRoad, RoadDirection::RightDiagonal, 13, 67, 57, 271,
     {"      ／   ／", "    ／   ／  ", "  ／   ／    ", "／   ／      "}},
    {"SmallRightDiagonal", MenuItem::SmallRoad, RoadDirection::RightDiagonal, 13, 69, 57, 271,
     {"      ／ ／", "    ／ ／  ", "  ／ ／    ", "／ ／      "}},
    {"LargeLeftDiagonal", MenuItem::LargeRoad, RoadDirection::LeftDiagonal, 13, 65, 57, 271,
     {"＼     ＼      ", "  ＼     ＼    ", "    ＼     ＼  ", "      ＼     ＼"}},
    {"NormalLeftDiagonal", MenuItem::NormalRoad, RoadDirection::LeftDiagonal, 13, 67, 57, 271,
     {"＼   ＼      ", "  ＼   ＼    ", "    ＼   ＼  ", "      ＼   ＼"}},
    {"SmallLeftDiagonal", MenuItem::SmallRoad, RoadDirection::LeftDiagonal, 13, 69, 57, 271,
     {"＼ ＼      ", "  ＼ ＼    ", "    ＼ ＼  ", "      ＼ ＼"}},
    {"LargeHouse", MenuItem::LargeHouse, RoadDirection::None, 12, 71, 57, 256,
     {"+-------+", "|       |", "|       |", "|       |", "+-------+"}},
    {"NormalHouse", MenuItem::NormalHouse, RoadDirection::None, 13, 73, 57, 271,
     {"+-----+", "|     |", "|     |", "+-----+"}},
    {"SmallHouse", MenuItem::SmallHouse, RoadDirection::None, 14, 75, 57, 287, {"+---+", "|   |", "+---+"}},
    {"LargeCrossing", MenuItem::LargeCrossing, RoadDirection::None, 11, 68, 57, 239,
     {"  |      |  ", "--+      +--", "            ", "            ", "--+      +--",
      "  |      |  "}},
    {"MiddleCrossing", MenuItem::MiddleCrossing, RoadDirection::None, 12, 70, 57, 255,
     {"  |    |  ", "--+    +--", "          ", "--+    +--", "  |    |  "}},
    {"SmallCrossing", MenuItem::SmallCrossing, RoadDirection::None, 13, 72, 57, 271,
     {"  |  |  ", "--+  +--", "--+  +--", "  |  |  "}},
};
// clang-format on

class EveryPiece : public ::testing::TestWithParam<PieceCase> {
 protected:
  // Runs before each test on a new fixture, so every test begins with a fresh rig and the piece's
  // tool already waiting for a click.
  void SetUp() override {
    rig.start();
    const PieceCase& pc = GetParam();
    if (pc.direction == RoadDirection::None) {
      pick(rig, pc.item);
    } else {
      pick_road(rig, pc.item, pc.direction);
    }
  }
  Rig rig;
};

TEST_P(EveryPiece, ClickWritesTheWholeRectangleAtTheClickedCell) {
  const PieceCase& pc = GetParam();
  // The x filling makes the blanks inside a pattern count: a piece that skipped them would leave x
  // showing.
  fill_sheet(rig, 1, 20);
  rig.click(5, 3);  // sheet line 4, column 3
  EXPECT_TRUE(pattern_at(rig, pc, 4, 3));
  const int height = static_cast<int>(pc.rows.size());
  const int width = width_of(pc);
  // Goes from one line above the piece to one below it, so the corners are covered too.
  for (int line = 3; line <= 4 + height; ++line) {
    EXPECT_EQ(rig.sheet_text(line, 0, 3), "xxx") << "left of the piece, line " << line;
    EXPECT_EQ(rig.sheet_text(line, 3 + width, 3), "xxx") << "right of the piece, line " << line;
  }
  EXPECT_EQ(rig.sheet_text(3, 3, width), std::string(width, 'x'));
  EXPECT_EQ(rig.sheet_text(4 + height, 3, width), std::string(width, 'x'));
  // The window shows what the sheet holds.
  EXPECT_EQ(rig.screen_text(5, 3, width), rig.sheet_text(4, 3, width));
}

TEST_P(EveryPiece, LowestRowAndRightmostColumnStillWriteAndOnePastThemNothing) {
  const PieceCase& pc = GetParam();
  fill_sheet(rig, 1, 20);
  rig.click(pc.lowest_row, pc.rightmost_col);
  EXPECT_TRUE(pattern_at(rig, pc, pc.lowest_row - 1, pc.rightmost_col));
  const int end_col = pc.rightmost_col + width_of(pc);
  // True only for the two narrower vertical roads; the others end exactly at the sheet's edge.
  if (end_col < kSheetCols) {
    EXPECT_EQ(rig.sheet_text(pc.lowest_row - 1, end_col, kSheetCols - end_col),
              std::string(kSheetCols - end_col, 'x'));
  }
  EXPECT_EQ(rig.sheet_text(pc.lowest_row - 1 + static_cast<int>(pc.rows.size()), 0, kSheetCols),
            std::string(kSheetCols, 'x'))
      << "nothing wraps or runs past the piece's last row";

  // Wipes the piece just written, as the check below wants every cell to be x.
  fill_sheet(rig, 1, 20);
  // Each of the first two clicks breaks one limit and keeps the other, so neither limit can hide
  // behind the other.
  rig.click(pc.lowest_row + 1, 0);
  rig.click(3, pc.rightmost_col + 1);
  rig.click(pc.lowest_row, pc.rightmost_col + 1);
  EXPECT_TRUE(sheet_all(rig, 1, 20));
  EXPECT_EQ(rig.ed().sheet.top_line, 1) << "a click in the scroll zone does not scroll";
}

TEST_P(EveryPiece, LowestAnchorWithTheLastWindowEndsWhereTheSheetAllows) {
  const PieceCase& pc = GetParam();
  scroll_to(rig, 43);
  rig.click(pc.lowest_row, 10);
  const int line = 43 + pc.lowest_row - 2;
  EXPECT_TRUE(pattern_at(rig, pc, line, 10));
  EXPECT_EQ(line + static_cast<int>(pc.rows.size()) - 1, pc.last_line_at_bottom);
  // The sheet was not filled in this test, so the lines under the last window must still be blank.
  for (int l = 58; l <= 66; ++l) EXPECT_EQ(rig.sheet_text(l, 0, 80), std::string(80, ' '));
}

TEST_P(EveryPiece, PreviewAtTheLastAnchorNonePastItAndThePointerFloor) {
  const PieceCase& pc = GetParam();
  fill_sheet(rig, 1, 57);
  rig.press_at(pc.lowest_row, pc.rightmost_col);
  // Gives the tool time for a pass that draws the preview.
  rig.wait_ms(50);
  EXPECT_TRUE(pattern_on_screen(rig, pc, pc.lowest_row, pc.rightmost_col));
  EXPECT_TRUE(sheet_all(rig, 1, 57)) << "the preview reached the sheet";
  // One column further right the window shows the sheet and nothing else.
  rig.move(pc.lowest_row, pc.rightmost_col + 1);
  for (int row = 2; row <= 16; ++row)
    EXPECT_EQ(rig.screen_text(row, 0, kSheetCols), std::string(kSheetCols, 'x')) << row;
  // The pointer stops at the piece's floor; that row scrolls the window.
  rig.move(24, 10);
  // Row 24 was asked for, but the pointer is held at the floor while the button is down.
  EXPECT_EQ(rig.machine().mouse.y_px, pc.floor_px);
  EXPECT_GT(rig.ed().sheet.top_line, 1);
  rig.release();
  // The release happens in the scroll zone, so it must write nothing. All 57 lines are checked
  // because the window has moved.
  EXPECT_TRUE(sheet_all(rig, 1, 57));
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Stamping, EveryPiece, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace pk::test

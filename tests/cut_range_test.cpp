// 範囲指定: the highlight that follows the pointer, moves and copies into
// the paste buffer, and how the selection ends.
#include <gtest/gtest.h>

#include "core/sheet.h"
#include "cut_support.h"

namespace pk::test {
namespace {

// Which cells of the window's rows 2..16 carry the reverse highlight, on the
// screen and in AttrData.
void expect_highlight(const Rig& rig, int top_row, int left_col, int bottom_row, int right_col) {
  const Editor& ed = rig.ed();
  for (int row = kWindowFirstRow; row <= kWindowLastRow; ++row) {
    for (int col = 0; col < kSheetCols; ++col) {
      const bool inside =
          row >= top_row && row <= bottom_row && col >= left_col && col <= right_col;
      const uint16_t want = inside ? kAttrReverse : kAttrNormal;
      // A failed ASSERT returns from this helper only, so one bad cell gives one message instead
      // of hundreds, and the calling test still runs on.
      ASSERT_EQ(rig.screen_attr(row, col), want) << "row " << row << " col " << col;
      ASSERT_EQ(ed.sheet.attr_data[Sheet::cell_index(ed.sheet.top_line + row - 2, col)], want)
          << "row " << row << " col " << col;
    }
  }
}

// Each click or move is followed by a check of all 15 window rows, so both growing and shrinking
// of the rectangle are covered.
TEST(CutRange, HighlightFollowsThePointerAndGoesAfterEachCapture) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  open_range_select(rig);
  EXPECT_EQ(rig.screen_text(24, 12, 36), "始点を選択して下さい．（左クリック）");
  EXPECT_EQ(rig.screen_attr(18, 20), kAttrReverse);

  rig.click(6, 20);
  EXPECT_EQ(rig.screen_text(24, 12, 67),
            "終点を選択して下さい．　移動：左クリック　コピー：右クリック　　　 ");
  expect_highlight(rig, 6, 20, 6, 20);
  rig.move(9, 25);
  expect_highlight(rig, 6, 20, 9, 25);
  // Back over the start point and beyond it: the rectangle turns round.
  rig.move(3, 12);
  // The start stays at row 6, column 20 and becomes the bottom right corner, because the pointer
  // at row 3, column 12 is now above and left of it.
  expect_highlight(rig, 3, 12, 6, 20);

  rig.click(3, 12, Btn::Right);
  expect_no_highlight(rig);
  EXPECT_EQ(rig.screen_text(24, 12, 36), "始点を選択して下さい．（左クリック）");

  // The next range can be chosen at once, and a move clears its highlight too.
  rig.click(10, 40);
  rig.move(12, 44);
  expect_highlight(rig, 10, 40, 12, 44);
  rig.click(12, 44);
  expect_no_highlight(rig);
}

struct ModeCase {
  const char* name;
  Btn end;
  // True when the captured cells must turn blank in the sheet; the paste buffer is expected to be
  // the same either way.
  bool blanks_sheet;
};

class CaptureModes : public ::testing::TestWithParam<ModeCase> {};

// Runs one capture per ending button and checks the buffer, then the whole store, then the screen.
TEST_P(CaptureModes, FillBufferAndBlankOnlyOnMove) {
  const ModeCase& c = GetParam();
  Rig rig;
  rig.start();
  fill_pattern(rig);
  rig.ed().sheet.top_line = 11;  // the window's rows are lines 11..25
  // The test changed top_line directly, so the window has to be redrawn before the clicks and the
  // later comparison with the sheet.
  refresh_edit_window(rig.ed());
  const Store before = sheet_snapshot(rig);
  open_range_select(rig);
  choose_range(rig, {4, 30}, {6, 33}, c.end);

  const PasteBuffer& pb = rig.ed().paste;
  EXPECT_EQ(pb.width, 4);
  EXPECT_EQ(pb.height, 3);
  // The buffer is packed by the block's own width, not by 80: the cell at r = 2, col = 1 is entry
  // 2 * 4 + 1 = 9. The block fills entries 0..11.
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 4; ++col)
      EXPECT_EQ(pb.cells[r * 4 + col], pattern_code(13 + r, 30 + col)) << r << "," << col;
  // Entries behind the block keep what they held.
  EXPECT_EQ(pb.cells[12], kBlankCell);

  const Store after = sheet_snapshot(rig);
  for (int i = 0; i < kStoreCells; ++i) {
    const int line = i / kSheetCols + 1, col = i % kSheetCols;
    const bool inside = line >= 13 && line <= 15 && col >= 30 && col <= 33;
    ASSERT_EQ(after[i], inside && c.blanks_sheet ? kBlankCell : before[i]) << line << "," << col;
  }
  expect_window_shows_sheet(rig);
  expect_no_highlight(rig);
  // Still choosing ranges, inside the cut tool.
  EXPECT_EQ(rig.screen_text(24, 12, 36), "始点を選択して下さい．（左クリック）");
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Cut);
}

INSTANTIATE_TEST_SUITE_P(Cut, CaptureModes,
                         ::testing::Values(ModeCase{"MoveWithLeft", Btn::Left, true},
                                           ModeCase{"CopyWithRight", Btn::Right, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The same rectangle is chosen from each of its four corners, and the buffer must not depend on
// which one was clicked first.
TEST(CutRange, EveryCornerGivesTheSameBlock) {
  const Cell kTopLeft{5, 10}, kBottomRight{8, 16};
  const std::pair<Cell, Cell> kCorners[] = {
      {kTopLeft, kBottomRight},
      {kBottomRight, kTopLeft},
      {{5, 16}, {8, 10}},
      {{8, 10}, {5, 16}},
  };
  std::vector<TextCode> first;
  for (const auto& [from, to] : kCorners) {
    Rig rig;
    rig.start();
    fill_pattern(rig);
    rig.set_sheet_text(5, 12, "あい");  // a full-width pair inside the block
    refresh_edit_window(rig.ed());
    open_range_select(rig);
    choose_range(rig, from, to, Btn::Right);
    const PasteBuffer& pb = rig.ed().paste;
    ASSERT_EQ(pb.width, 7);
    ASSERT_EQ(pb.height, 4);
    EXPECT_EQ(pb.cells[0], pattern_code(4, 10));
    EXPECT_EQ(pb.cells[27], pattern_code(7, 16));
    // A copy is needed because pb refers into this pass's rig, which is gone when the next corner
    // pair is tried. 7 * 4 gives the 28 cells.
    std::vector<TextCode> block(pb.cells.begin(), pb.cells.begin() + 28);
    if (first.empty()) {
      first = block;
    } else {
      EXPECT_EQ(block, first) << "from row " << from.row << " col " << from.col;
    }
  }
}

TEST(CutRange, OneCellBlock) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  open_range_select(rig);
  choose_range(rig, {9, 79}, {9, 79}, Btn::Left);
  EXPECT_EQ(rig.ed().paste.width, 1);
  EXPECT_EQ(rig.ed().paste.height, 1);
  EXPECT_EQ(rig.ed().paste.cells[0], pattern_code(8, 79));
  EXPECT_EQ(rig.ed().paste.cells[1], kBlankCell);
  EXPECT_EQ(rig.sheet_code(8, 79), kBlankCell);
  EXPECT_EQ(rig.sheet_code(8, 78), pattern_code(8, 78));
  EXPECT_EQ(rig.sheet_code(9, 0), pattern_code(9, 0));
}

TEST(CutRange, WholeWindowMovedAndPastedBackRestoresTheSheet) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  rig.ed().sheet.top_line = 43;
  refresh_edit_window(rig.ed());
  const Store before = sheet_snapshot(rig);
  open_range_select(rig);
  choose_range(rig, {16, 79}, {2, 0}, Btn::Left);

  const PasteBuffer& pb = rig.ed().paste;
  ASSERT_EQ(pb.width, 80);
  ASSERT_EQ(pb.height, 15);
  for (int i = 0; i < kPasteCells; ++i)
    ASSERT_EQ(pb.cells[i], before[Sheet::cell_index(43, 0) + i]) << i;
  for (int line = 43; line <= 57; ++line)
    ASSERT_EQ(rig.sheet_text(line, 0, 80), std::string(80, ' '));
  EXPECT_EQ(rig.sheet_code(42, 79), pattern_code(42, 79));

  rig.click(8, 8, Btn::Right);  // ends 範囲指定
  rig.click(8, 8, Btn::Right);  // ends the cut tool
  ASSERT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  // Only with no tool active does a right click paste, hence the two clicks before it. Row 2,
  // column 0 is where the block came from, so pasting there must restore every cell.
  rig.click(2, 0, Btn::Right);  // paste
  EXPECT_EQ(sheet_snapshot(rig), before);
  EXPECT_EQ(rig.ed().paste.row_skip, 0);
}

// The range takes columns 11..14 exactly as given and is not widened to whole characters: the
// buffer starts with a right half and ends with a left half, while their partners stay in the
// sheet at columns 10 and 15.
TEST(CutRange, EdgesCutFullWidthCharactersInHalf) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(3, 10, "あいう");  // columns 10..15
  refresh_edit_window(rig.ed());
  open_range_select(rig);
  choose_range(rig, {4, 11}, {4, 14}, Btn::Left);

  const CellPair a = full_width("あ"), i = full_width("い"), u = full_width("う");
  const PasteBuffer& pb = rig.ed().paste;
  ASSERT_EQ(pb.width, 4);
  EXPECT_EQ(pb.cells[0], a.right);
  EXPECT_EQ(pb.cells[1], i.left);
  EXPECT_EQ(pb.cells[2], i.right);
  EXPECT_EQ(pb.cells[3], u.left);
  EXPECT_EQ(rig.sheet_code(3, 10), a.left);
  for (int col = 11; col <= 14; ++col) EXPECT_EQ(rig.sheet_code(3, col), kBlankCell);
  EXPECT_EQ(rig.sheet_code(3, 15), u.right);
}

TEST(CutRange, RightClickEndsSelectionAndTheToolGoesOnErasing) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  open_range_select(rig);
  rig.click(7, 7, Btn::Right, 400);  // held: must end only the range selection
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Cut);
  EXPECT_EQ(rig.screen_attr(18, 20), kAttrNormal);
  EXPECT_EQ(rig.screen_text(18, 20, 8), "範囲指定");
  EXPECT_EQ(rig.screen_text(24, 0, 77), std::string(77, ' '));

  // The pointer may leave the window again, and a left click erases.
  rig.click(7, 7);
  EXPECT_EQ(rig.sheet_code(6, 7), kBlankCell);
  EXPECT_EQ(rig.machine().mouse.y_min_px, 0);
  EXPECT_EQ(rig.machine().mouse.y_max_px, 399);
  // Row 22 is below the window's last row, 16, so the pointer gets there only if the limits of the
  // range selection are lifted.
  rig.move(22, 60);
  EXPECT_EQ(rig.machine().mouse.y_px, cell_y(22));
}

TEST(CutRange, LongClickOnRangeCommandIsNotTakenForTheStartPoint) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  open_cut_tool(rig);
  // Held, the opening click would come up at row 16, where the pointer is kept.
  rig.click(18, 22, Btn::Left, 500);
  EXPECT_EQ(rig.screen_text(24, 12, 36), "始点を選択して下さい．（左クリック）");
  expect_no_highlight(rig);
  choose_range(rig, {5, 5}, {6, 7}, Btn::Right);
  EXPECT_EQ(rig.ed().paste.width, 3);
  EXPECT_EQ(rig.ed().paste.height, 2);
  EXPECT_EQ(rig.ed().paste.cells[0], pattern_code(4, 5));
}

TEST(CutRange, PointerIsKeptInsideTheWindowWhileChoosing) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  open_range_select(rig);
  rig.click(5, 5);
  rig.move(22, 9);  // over the menu: held at row 16
  expect_highlight(rig, 5, 5, 16, 9);
  // The pointer is held at row 16 for this click too, so it sets the end point instead of reaching
  // the menu. Rows 5..16 give the height of 12.
  rig.click(22, 9);
  EXPECT_EQ(rig.ed().paste.height, 12);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Cut);
}

TEST(CutRange, LongCopyClickNeitherEndsTheSelectionNorPastes) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  open_range_select(rig);
  rig.click(5, 5);
  // Taken after the start point is set, so the comparison covers just the long copy click.
  const Store before = sheet_snapshot(rig);
  rig.click(7, 9, Btn::Right, 600);
  EXPECT_EQ(sheet_snapshot(rig), before);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Cut);
  EXPECT_EQ(rig.screen_text(24, 12, 36), "始点を選択して下さい．（左クリック）");
  // A long move click is not taken for the next start point either.
  rig.click(9, 20);
  rig.click(10, 22, Btn::Left, 600);
  EXPECT_EQ(rig.screen_text(24, 12, 36), "始点を選択して下さい．（左クリック）");
  expect_no_highlight(rig);
}

TEST(CutRange, UnderVLockTheRangeIsOneRowHigh) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  rig.ed().lock.mode = kLockVertical;
  rig.ed().lock.row = 9;
  open_range_select(rig);
  choose_range(rig, {4, 10}, {13, 14}, Btn::Right);
  EXPECT_EQ(rig.ed().paste.height, 1);
  EXPECT_EQ(rig.ed().paste.width, 5);
  EXPECT_EQ(rig.ed().paste.cells[0], pattern_code(8, 10));
}

}  // namespace
}  // namespace pk::test

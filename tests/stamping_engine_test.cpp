// The engine as a user meets it with a house or crossing tool: the preview
// while dragging, the put at release, auto-scroll, the pointer floor,
// continuous drawing and how a tool ends.
#include <gtest/gtest.h>

#include "rig.h"
#include "stamping/stamping.h"
#include "stamping_support.h"

namespace pk::test {
namespace {

// The edit window shows exactly the sheet from the top line on: no preview.
::testing::AssertionResult window_shows_sheet(const Rig& rig) {
  const int top = rig.ed().sheet.top_line;
  for (int row = 2; row <= 16; ++row)
    for (int col = 0; col < 80; ++col)
      if (rig.screen_code(row, col) != rig.sheet_code(top + row - 2, col))
        return ::testing::AssertionFailure() << "row " << row << " col " << col << " differs";
  return ::testing::AssertionSuccess();
}

class StampingEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.start();
    fill_sheet(rig, 1, 57);
  }
  const PartSpec& small_house = piece_spec(Piece::SmallHouse);
  Rig rig;
};

TEST_F(StampingEngine, PreviewFollowsThePointerOnTheScreenOnly) {
  pick(rig, MenuItem::SmallHouse);
  rig.press_at(5, 10);
  rig.wait_ms(50);
  EXPECT_EQ(rig.screen_text(5, 10, 5), "+---+");
  rig.move(8, 30);
  EXPECT_EQ(rig.screen_text(8, 30, 5), "+---+");
  EXPECT_EQ(rig.screen_text(9, 30, 5), "|   |");
  EXPECT_EQ(rig.screen_text(5, 10, 5), "xxxxx") << "the old preview is gone";
  EXPECT_TRUE(sheet_all(rig, 1, 57)) << "the preview reached the sheet";
  // Past the rightmost anchor column there is no preview at all.
  rig.move(8, 76);
  EXPECT_TRUE(window_shows_sheet(rig));
  rig.release();
  EXPECT_TRUE(sheet_all(rig, 1, 57)) << "a release past the last column wrote";
  EXPECT_EQ(rig.screen_attr(9, 31), kAttrNormal);
}

TEST_F(StampingEngine, ReleaseInAScrollZoneWritesNothing) {
  pick(rig, MenuItem::SmallHouse);
  struct Case {
    int row, top_after;
  };
  // The pass that sees the pointer in the zone with the button still down
  // scrolls one line; the release after it neither scrolls nor writes.
  for (const Case c : {Case{1, 9}, Case{15, 11}, Case{16, 11}}) {
    SCOPED_TRACE(c.row);
    scroll_to(rig, 10);
    rig.press_at(5, 10);
    move_and_release(rig, c.row, 10);
    EXPECT_TRUE(sheet_all(rig, 1, 57));
    EXPECT_EQ(rig.ed().sheet.top_line, c.top_after);
  }
  // The last allowed row still writes.
  scroll_to(rig, 10);
  rig.press_at(5, 10);
  move_and_release(rig, 14, 20);
  EXPECT_TRUE(piece_on_sheet(rig, small_house, 10 + 14 - 2, 20));
}

// The release is the first poll that sees the pointer where no piece may
// go: the preview of the pass before must not stay on the screen.
TEST_F(StampingEngine, AReleaseThatWritesNothingTakesThePreviewOff) {
  pick(rig, MenuItem::SmallHouse);
  scroll_to(rig, 10);
  const Cell kNowhere[] = {{5, 76}, {1, 10}, {16, 10}};  // past C, above, below the window
  for (const Cell at : kNowhere) {
    SCOPED_TRACE(::testing::Message() << at.row << "," << at.col);
    rig.press_at(5, 10);
    rig.wait_ms(50);
    ASSERT_EQ(rig.screen_text(5, 10, 5), "+---+");
    move_and_release(rig, at.row, at.col);
    EXPECT_TRUE(sheet_all(rig, 1, 57));
    EXPECT_TRUE(window_shows_sheet(rig));
  }
}

TEST_F(StampingEngine, HoldingAScrollZoneScrollsOneLinePerPassToTheSheetsEnds) {
  pick(rig, MenuItem::SmallHouse);
  scroll_to(rig, 20);
  rig.press_at(5, 10);
  rig.move(1, 10);
  EXPECT_EQ(rig.ed().sheet.top_line, 19);
  // A pass while scrolling is pause_short, a poll and pause_long.
  rig.wait_ms(5 * 106);
  EXPECT_NEAR(rig.ed().sheet.top_line, 14, 1);
  EXPECT_TRUE(window_shows_sheet(rig)) << "a preview was shown while scrolling";
  rig.wait_ms(3000);
  EXPECT_EQ(rig.ed().sheet.top_line, 1);

  rig.move(15, 10);  // below the small house's lowest anchor row
  rig.wait_ms(6000);
  EXPECT_EQ(rig.ed().sheet.top_line, 43);
  EXPECT_TRUE(window_shows_sheet(rig));
  // Back in the window the preview shows again, at the new top line.
  rig.move(5, 10);
  EXPECT_EQ(rig.screen_text(5, 10, 5), "+---+");
  rig.release();
  EXPECT_TRUE(piece_on_sheet(rig, small_house, 43 + 5 - 2, 10));
  EXPECT_TRUE(sheet_all(rig, 1, 45));
}

struct FloorCase {
  MenuItem item;
  RoadDirection direction;
  int floor_px;
  int lowest_row_reached;
};

TEST_F(StampingEngine, PointerFloorWhileDraggingAndFullRangeWhileWaiting) {
  const FloorCase cases[] = {
      {MenuItem::SmallHouse, RoadDirection::None, 287, 17},
      {MenuItem::LargeCrossing, RoadDirection::None, 239, 14},
      {MenuItem::LargeHouse, RoadDirection::None, 256, 16},
      {MenuItem::MiddleCrossing, RoadDirection::None, 255, 15},
      {MenuItem::SmallRoad, RoadDirection::Horizontal, 271, 16},
  };
  for (const FloorCase& c : cases) {
    SCOPED_TRACE(c.floor_px);
    if (c.direction == RoadDirection::None) {
      pick(rig, c.item);
    } else {
      pick_road(rig, c.item, c.direction);
    }
    scroll_to(rig, 1);
    rig.press_at(5, 10);
    rig.move(23, 10);
    EXPECT_EQ(rig.machine().mouse.y_px, c.floor_px);
    EXPECT_EQ(rig.machine().mouse.y_px / 16, c.lowest_row_reached);
    EXPECT_GT(rig.ed().sheet.top_line, 1) << "the lowest reachable row scrolls";
    // The top of the range is row 1's last pixel line: row 0 is out of reach.
    rig.move_px(cell_x(10), 0);
    EXPECT_EQ(rig.machine().mouse.y_px, 31);
    EXPECT_EQ(rig.ed().sheet.top_line, 1) << "row 1 scrolls up";
    rig.release();
    rig.wait_ms(100);
    EXPECT_EQ(rig.machine().mouse.y_max_px, 399);
    EXPECT_EQ(rig.machine().mouse.y_min_px, 0);
    rig.click(10, 10, Btn::Right);
  }
}

TEST_F(StampingEngine, ContinuousDrawingWritesAtEveryCellPassedAndNeverScrolls) {
  pick(rig, MenuItem::SmallHouse);
  rig.press_at(5, 10);
  rig.press(Btn::Right);
  rig.move(5, 20);
  rig.move(5, 30);
  // A piece at every cell of the way, each later one over the one before.
  EXPECT_EQ(rig.sheet_text(4, 10, 25), std::string(21, '+') + "---+");
  EXPECT_EQ(rig.sheet_text(5, 10, 25), std::string(21, '|') + "   |");
  EXPECT_TRUE(piece_on_sheet(rig, small_house, 4, 30));

  // A scroll zone neither scrolls nor writes, nor does a column past the last.
  rig.move(1, 30);   // up the column: rows 4 to 2 of the way still write
  rig.move(1, 78);   // along row 1, above the window
  rig.move(16, 78);  // down past the last anchor column into the zone below
  rig.wait_ms(500);
  EXPECT_EQ(rig.ed().sheet.top_line, 1);
  EXPECT_TRUE(piece_on_sheet(rig, small_house, 1, 30));
  EXPECT_EQ(rig.sheet_text(1, 35, 45), std::string(45, 'x'));
  EXPECT_TRUE(sheet_all(rig, 7, 57));

  // Writing resumes as soon as the pointer is back, both buttons still held.
  rig.move(10, 40);
  EXPECT_TRUE(piece_on_sheet(rig, small_house, 9, 40));
}

TEST_F(StampingEngine, HoldingBothButtonsStillWritesThePieceAgainAtEveryPass) {
  pick(rig, MenuItem::SmallHouse);
  rig.press_at(5, 10);
  rig.press(Btn::Right);
  rig.wait_ms(50);
  ASSERT_TRUE(piece_on_sheet(rig, small_house, 4, 10));
  // Spoil the piece on the sheet: the next pass puts it back whole.
  rig.set_sheet_text(5, 10, "zzzzz");
  rig.wait_ms(50);
  EXPECT_TRUE(piece_on_sheet(rig, small_house, 4, 10));
  EXPECT_EQ(rig.sheet_text(5, 15, 3), "xxx");
  EXPECT_EQ(rig.screen_text(6, 10, 5), "|   |") << "the window was not redrawn after the put";
}

TEST_F(StampingEngine, LeftReleaseWithRightHeldWritesOnceMoreThenEndsTheTool) {
  pick(rig, MenuItem::SmallHouse);
  EXPECT_EQ(rig.screen_attr(20, 62), kAttrReverse);
  rig.press_at(5, 10);
  rig.press(Btn::Right);
  rig.move(1, 10);  // nothing is written up here
  move_and_release(rig, 10, 50, Btn::Left);
  rig.wait_ms(50);
  EXPECT_TRUE(piece_on_sheet(rig, small_house, 9, 50));
  EXPECT_EQ(rig.screen_attr(20, 62), kAttrNormal) << "the tool did not end";
  // The right press that ended the tool is not passed on while it is held.
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::House);
  rig.release(Btn::Right);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  EXPECT_EQ(rig.ed().dispatch.tool_active, 0);
  // No tool runs any more: a click in the window writes nothing.
  fill_sheet(rig, 1, 57);
  rig.click(5, 10);
  EXPECT_TRUE(sheet_all(rig, 1, 57));
}

TEST_F(StampingEngine, HeldRightClickEndingTheToolIsNotTakenForAPaste) {
  pick(rig, MenuItem::LargeCrossing);
  rig.press_at(8, 20, Btn::Right);
  rig.wait_ms(300);
  EXPECT_EQ(rig.screen_attr(22, 12), kAttrNormal);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Crossing) << "the main loop took the held press";
  rig.release(Btn::Right);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
}

TEST_F(StampingEngine, MenuClickEndsTheToolAndStartsThePickedOne) {
  pick(rig, MenuItem::SmallHouse);
  pick(rig, MenuItem::MiddleCrossing);
  EXPECT_EQ(rig.screen_attr(20, 62), kAttrNormal);
  EXPECT_EQ(rig.screen_attr(22, 22), kAttrReverse);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Crossing);
  rig.click(5, 10);
  EXPECT_TRUE(piece_on_sheet(rig, piece_spec(Piece::MiddleCrossing), 4, 10));
  EXPECT_EQ(rig.sheet_text(4, 20, 3), "xxx");
}

// Every piece tool shows its own menu label in reverse while it runs, and
// only that one, and normally again when it ends.
TEST_F(StampingEngine, MenuLabelInReverseWhileTheToolRuns) {
  struct Label {
    MenuItem item;
    int row, col;
    const char* text;
  };
  const Label labels[] = {
      {MenuItem::LargeRoad, 20, 12, "大きな道"},     {MenuItem::NormalRoad, 20, 22, "普通の道"},
      {MenuItem::SmallRoad, 20, 32, "小さな道"},     {MenuItem::LargeHouse, 20, 42, "大きな家"},
      {MenuItem::NormalHouse, 20, 52, "普通の家"},   {MenuItem::SmallHouse, 20, 62, "小さな家"},
      {MenuItem::LargeCrossing, 22, 12, "交差点大"}, {MenuItem::MiddleCrossing, 22, 22, "交差点中"},
      {MenuItem::SmallCrossing, 22, 32, "交差点小"},
  };
  auto attrs_are = [&](const Label& l, uint16_t attr) {
    for (int c = l.col; c < l.col + 8; ++c)
      if (rig.screen_attr(l.row, c) != attr) return false;
    return true;
  };
  for (const Label& l : labels) {
    SCOPED_TRACE(l.text);
    pick(rig, l.item);
    if (l.item >= MenuItem::LargeRoad && l.item <= MenuItem::SmallRoad) rig.click(18, 16);
    EXPECT_TRUE(attrs_are(l, kAttrReverse));
    for (const Label& other : labels) {
      if (other.item != l.item) {
        EXPECT_TRUE(attrs_are(other, kAttrNormal)) << other.text;
      }
    }
    rig.click(8, 20, Btn::Right);
    EXPECT_TRUE(attrs_are(l, kAttrNormal));
    EXPECT_EQ(rig.screen_text(l.row, l.col, 8), l.text);
    EXPECT_EQ(rig.ed().dispatch.tool_active, 0);
  }
}

TEST_F(StampingEngine, LaterPieceReplacesTheEarlierInItsWholeRectangleAndKeepsAttributes) {
  rig.ed().sheet.attr_data[Sheet::cell_index(6, 14)] = kAttrWordReverse;
  pick(rig, MenuItem::LargeCrossing);
  rig.click(5, 10);
  pick(rig, MenuItem::SmallHouse);
  rig.click(6, 13);  // inside the crossing's open centre and over its arm
  EXPECT_TRUE(piece_on_sheet(rig, small_house, 5, 13));
  // The rest of the crossing stays as it was.
  EXPECT_EQ(rig.sheet_text(4, 10, 12), "  |      |  ");
  EXPECT_EQ(rig.sheet_text(5, 10, 3), "--+");
  EXPECT_EQ(rig.sheet_text(5, 18, 5), " +--x");
  EXPECT_EQ(rig.ed().sheet.attr_data[Sheet::cell_index(6, 14)], kAttrWordReverse);
  EXPECT_EQ(rig.ed().sheet.attr_data[Sheet::cell_index(6, 15)], kAttrWordNormal);
}

TEST_F(StampingEngine, VerticalLockKeepsThePieceOnTheLockedRow) {
  rig.ed().lock.mode = kLockVertical;
  rig.ed().lock.row = 6;
  pick(rig, MenuItem::SmallHouse);
  rig.press_at(3, 10);
  rig.move(9, 20);
  EXPECT_EQ(rig.screen_text(6, 20, 5), "+---+");
  rig.move(12, 30);
  move_and_release(rig, 14, 40);
  EXPECT_TRUE(piece_on_sheet(rig, small_house, 5, 40));
  EXPECT_TRUE(sheet_all(rig, 1, 4));
  EXPECT_TRUE(sheet_all(rig, 8, 57));
  EXPECT_EQ(rig.sheet_text(5, 0, 40), std::string(40, 'x'));
}

TEST_F(StampingEngine, VerticalLockBelowTheLowestRowScrollsToTheEndAndWritesNothing) {
  rig.ed().lock.mode = kLockVertical;
  rig.ed().lock.row = 15;
  pick(rig, MenuItem::SmallHouse);
  rig.press_at(5, 10);
  rig.wait_ms(6000);
  EXPECT_EQ(rig.ed().sheet.top_line, 43);
  rig.release();
  EXPECT_TRUE(sheet_all(rig, 1, 57));
}

}  // namespace
}  // namespace pk::test

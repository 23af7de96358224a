// The road tools: the direction box drawn over the frame and taken off
// again, cancelling in it, changing direction while a road is placed, and
// how road pieces join along their own direction.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

#include "rig.h"
#include "stamping/stamping.h"
#include "stamping_support.h"

namespace pk::test {
namespace {

// Rows 17 to 19 as the frame draws them, codes and attributes.
struct FrameRows {
  std::array<uint16_t, 3 * 80> codes, attrs;
  bool operator==(const FrameRows&) const = default;
};
FrameRows frame_rows(const Rig& rig) {
  FrameRows f;
  for (int i = 0; i < 3 * 80; ++i) {
    f.codes[i] = rig.screen_code(17 + i / 80, i % 80);
    f.attrs[i] = rig.screen_attr(17 + i / 80, i % 80);
  }
  return f;
}

class RoadTool : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.start();
    frame = frame_rows(rig);
  }
  Rig rig;
  FrameRows frame;
};

// The cells of a row of ruled-line characters, two halves each.
std::vector<TextCode> box_cells(std::initializer_list<uint16_t> sjis_codes) {
  std::vector<TextCode> out;
  for (uint16_t c : sjis_codes) {
    const CellPair halves = sjis_to_text_code(static_cast<uint8_t>(c >> 8), c & 0xFF);
    out.push_back(halves.left);
    out.push_back(halves.right);
  }
  return out;
}

TEST_F(RoadTool, DirectionBoxStandsOverTheFrame) {
  pick(rig, MenuItem::NormalRoad);
  EXPECT_EQ(rig.screen_attr(20, 22), kAttrReverse);
  EXPECT_EQ(rig.screen_text(18, 10, 26), "│ 縦│ 横│ 右斜め│ 左斜め│ ");
  // The top over the rule; the bottom merged into the menu's top line, whose
  // own downward junctions at columns 20 and 30 stay.
  const struct {
    int row;
    std::vector<TextCode> cells;
  } rows[] = {
      {17, box_cells({0x86AE, 0x86A2, 0x86CE, 0x86A2, 0x86CE, 0x86A2, 0x86A2, 0x86A2, 0x86CE,
                      0x86A2, 0x86A2, 0x86A2, 0x86B2})},
      {19, box_cells({0x86DE, 0x86A2, 0x86D6, 0x86A2, 0x86D6, 0x86CE, 0x86A2, 0x86A2, 0x86D6,
                      0x86A2, 0x86CE, 0x86A2, 0x86D6})},
  };
  for (const auto& r : rows)
    for (int k = 0; k < 26; ++k)
      EXPECT_EQ(rig.screen_code(r.row, 10 + k), r.cells[k]) << "row " << r.row << " col " << 10 + k;
  // Around the box the frame is untouched, and nothing in it is highlighted.
  const FrameRows now = frame_rows(rig);
  for (int i = 0; i < 3 * 80; ++i) {
    const int col = i % 80;
    if (col < 10 || col > 35) {
      EXPECT_EQ(now.codes[i], frame.codes[i]) << 17 + i / 80 << "," << col;
    }
    EXPECT_EQ(now.attrs[i], frame.attrs[i]) << 17 + i / 80 << "," << col;
  }

  rig.click(18, 26);  // the last column of 右斜め's range
  EXPECT_EQ(rig.screen_attr(18, 20), kAttrReverse);
  EXPECT_EQ(rig.screen_attr(18, 25), kAttrReverse);
  EXPECT_EQ(rig.screen_attr(18, 26), kAttrNormal);
  EXPECT_EQ(rig.screen_attr(18, 28), kAttrNormal);
  EXPECT_EQ(rig.screen_text(18, 10, 26), "│ 縦│ 横│ 右斜め│ 左斜め│ ");
  EXPECT_EQ(rig.ed().stamping.direction, RoadDirection::RightDiagonal);
}

// Each column of row 18 picks the direction whose range holds it; the bars
// at 10 and 35 pick nothing.
TEST_F(RoadTool, DirectionRangesInTheBox) {
  const struct {
    int col;
    RoadDirection direction;
  } cases[] = {
      {10, RoadDirection::None},   {11, RoadDirection::Vertical},     {14, RoadDirection::Vertical},
      {15, RoadDirection::Horizontal},    {18, RoadDirection::Horizontal},   {19, RoadDirection::RightDiagonal},
      {26, RoadDirection::RightDiagonal}, {27, RoadDirection::LeftDiagonal}, {34, RoadDirection::LeftDiagonal},
      {35, RoadDirection::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    pick(rig, MenuItem::SmallRoad);
    rig.click(18, c.col);
    EXPECT_EQ(rig.ed().stamping.direction, c.direction);
    rig.click(8, 20, Btn::Right);
  }
}

TEST_F(RoadTool, CancellingInTheBoxDrawsNothingAndRestoresTheFrame) {
  struct Cancel {
    const char* how;
    int row, col;
    Btn button;
    int hold_ms;
  };
  const Cancel cancels[] = {
      {"right click in the window", 8, 20, Btn::Right, 200},
      {"right click on the box", 18, 16, Btn::Right, 0},
      {"left click between labels", 18, 36, Btn::Left, 0},  // changes nothing...
  };
  for (const Cancel& c : cancels) {
    SCOPED_TRACE(c.how);
    pick(rig, MenuItem::LargeRoad);
    rig.click(c.row, c.col, c.button, c.hold_ms);
    if (c.button == Btn::Left) {
      // ...the box still waits for a direction.
      EXPECT_EQ(rig.screen_text(18, 12, 2), "縦");
      rig.click(8, 20, Btn::Right);
    }
    EXPECT_TRUE(frame_rows(rig) == frame) << "the frame is not whole again";
    EXPECT_EQ(rig.screen_attr(20, 12), kAttrNormal);
    EXPECT_EQ(rig.screen_attr(20, 19), kAttrNormal);
    EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
    EXPECT_EQ(rig.ed().dispatch.tool_active, 0);
    // Not a click in the window to show that no tool runs: that would open
    // character input and hold the next case's clicks.
    EXPECT_TRUE(sheet_all(rig, 1, 57, ' '));
  }
}

// While the right press that cancelled the box is still held, the road tool
// has already ended on the screen, and the main loop does not take the press.
TEST_F(RoadTool, HeldRightPressInTheBoxEndsTheToolAtOnce) {
  pick(rig, MenuItem::LargeRoad);
  rig.press_at(8, 20, Btn::Right);
  rig.wait_ms(300);
  EXPECT_EQ(rig.screen_attr(20, 12), kAttrNormal);
  EXPECT_TRUE(frame_rows(rig) == frame);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Road) << "the main loop took the held press";
  rig.release(Btn::Right);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
}

TEST_F(RoadTool, MenuClickInTheBoxStartsThePickedTool) {
  pick(rig, MenuItem::LargeRoad);
  pick(rig, MenuItem::SmallHouse);
  EXPECT_EQ(rig.screen_attr(20, 12), kAttrNormal);
  EXPECT_EQ(rig.screen_attr(20, 62), kAttrReverse);
  EXPECT_EQ(rig.screen_text(18, 10, 26), std::string(26, ' '));
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::House);
  rig.click(8, 20, Btn::Right);
  EXPECT_TRUE(frame_rows(rig) == frame);
}

TEST_F(RoadTool, ChangingDirectionWhileWaitingRelabelsAndSwitchesThePiece) {
  pick_road(rig, MenuItem::LargeRoad, RoadDirection::Horizontal);
  EXPECT_EQ(rig.screen_attr(18, 16), kAttrReverse);
  rig.click(5, 10);
  EXPECT_TRUE(piece_on_sheet(rig, piece_spec(Piece::LargeHorizontal), 4, 10));

  rig.click(18, 16);  // its own label: nothing changes
  EXPECT_EQ(rig.screen_attr(18, 16), kAttrReverse);
  rig.click(18, 11);  // 縦
  EXPECT_EQ(rig.screen_attr(18, 16), kAttrNormal);
  EXPECT_EQ(rig.screen_attr(18, 12), kAttrReverse);
  EXPECT_EQ(rig.screen_text(18, 10, 10), "│ 縦│ 横│ ");
  rig.click(5, 30);
  EXPECT_TRUE(piece_on_sheet(rig, piece_spec(Piece::LargeVertical), 4, 30));

  rig.click(18, 30);  // 左斜め
  EXPECT_EQ(rig.screen_attr(18, 12), kAttrNormal);
  EXPECT_EQ(rig.screen_attr(18, 28), kAttrReverse);
  rig.click(10, 50);
  EXPECT_TRUE(piece_on_sheet(rig, piece_spec(Piece::LargeLeftDiagonal), 9, 50));

  // A right click ends the whole road tool.
  rig.click(10, 50, Btn::Right);
  EXPECT_TRUE(frame_rows(rig) == frame);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
}

TEST_F(RoadTool, ClickingTheRunningRoadsOwnItemShowsAFreshBox) {
  pick_road(rig, MenuItem::NormalRoad, RoadDirection::Vertical);
  pick(rig, MenuItem::NormalRoad);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Road);
  EXPECT_EQ(rig.screen_attr(20, 22), kAttrReverse);
  EXPECT_EQ(rig.screen_attr(18, 12), kAttrNormal) << "the old direction is still chosen";
  EXPECT_EQ(rig.screen_text(18, 12, 2), "縦");
  EXPECT_EQ(rig.ed().stamping.direction, RoadDirection::None);
  rig.click(5, 10);  // the box waits for a direction, not for a piece
  EXPECT_EQ(rig.sheet_text(4, 10, 6), "      ");
  EXPECT_EQ(rig.sheet_code(4, 10), kBlankCell);
}

// A road piece stamped one step along its own direction reproduces, cell for
// cell, what it covers of the piece before it.
struct JoinCase {
  MenuItem item;
  RoadDirection direction;
  Piece piece;
  int step_rows, step_cols;
};

TEST_F(RoadTool, PiecesJoinCellForCellAlongTheirDirection) {
  const JoinCase cases[] = {
      {MenuItem::LargeRoad, RoadDirection::Horizontal, Piece::LargeHorizontal, 0, 1},
      {MenuItem::NormalRoad, RoadDirection::Horizontal, Piece::NormalHorizontal, 0, 3},
      {MenuItem::SmallRoad, RoadDirection::Horizontal, Piece::SmallHorizontal, 0, 2},
      {MenuItem::LargeRoad, RoadDirection::Vertical, Piece::LargeVertical, 1, 0},
      {MenuItem::NormalRoad, RoadDirection::Vertical, Piece::NormalVertical, 2, 0},
      {MenuItem::SmallRoad, RoadDirection::Vertical, Piece::SmallVertical, 3, 0},
      {MenuItem::LargeRoad, RoadDirection::RightDiagonal, Piece::LargeRightDiagonal, 1, -2},
      {MenuItem::NormalRoad, RoadDirection::RightDiagonal, Piece::NormalRightDiagonal, 1, -2},
      {MenuItem::SmallRoad, RoadDirection::RightDiagonal, Piece::SmallRightDiagonal, -1, 2},
      {MenuItem::LargeRoad, RoadDirection::LeftDiagonal, Piece::LargeLeftDiagonal, 1, 2},
      {MenuItem::NormalRoad, RoadDirection::LeftDiagonal, Piece::NormalLeftDiagonal, 1, 2},
      {MenuItem::SmallRoad, RoadDirection::LeftDiagonal, Piece::SmallLeftDiagonal, -1, -2},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.piece));
    const PartSpec& p = piece_spec(c.piece);
    for (int line = 1; line <= 20; ++line) rig.set_sheet_text(line, 0, std::string(80, ' '));
    pick_road(rig, c.item, c.direction);
    const int row = 6, col = 20;
    rig.click(row, col);
    std::vector<TextCode> before(20 * 80);
    for (int i = 0; i < 20 * 80; ++i) before[i] = rig.sheet_code(1 + i / 80, i % 80);
    rig.click(row + c.step_rows, col + c.step_cols);
    const int line2 = row + c.step_rows - 1, col2 = col + c.step_cols;
    EXPECT_TRUE(piece_on_sheet(rig, p, line2, col2));
    // Inside the first piece's rectangle nothing changed.
    for (int r = 0; r < p.height; ++r)
      for (int k = 0; k < p.width; ++k)
        EXPECT_EQ(rig.sheet_code(row - 1 + r, col + k), before[(row - 2 + r) * 80 + col + k])
            << "row " << r << " cell " << k;
    rig.click(8, 60, Btn::Right);
  }
}

TEST_F(RoadTool, ContinuousHorizontalRoadAlongOneRowIsUnbroken) {
  pick_road(rig, MenuItem::NormalRoad, RoadDirection::Horizontal);
  rig.press_at(6, 10);
  rig.press(Btn::Right);
  for (int col = 13; col <= 40; col += 3) rig.move(6, col);
  rig.release(Btn::Right);
  rig.release(Btn::Left);
  EXPECT_EQ(rig.sheet_text(5, 10, 34), std::string(34, '-'));
  EXPECT_EQ(rig.sheet_text(6, 10, 34), std::string(34, ' '));
  EXPECT_EQ(rig.sheet_text(7, 10, 34), std::string(34, '-'));
}

TEST_F(RoadTool, ContinuousVerticalRoadUnderHorizontalLockIsUnbroken) {
  rig.ed().lock.mode = kLockHorizontal;
  rig.ed().lock.col = 30;
  pick_road(rig, MenuItem::LargeRoad, RoadDirection::Vertical);
  rig.press_at(2, 5);
  rig.press(Btn::Right);
  for (int row = 4; row <= 13; row += 2) rig.move(row, 50 - row);
  rig.release(Btn::Right);
  rig.release(Btn::Left);
  for (int line = 1; line <= 14; ++line) EXPECT_EQ(rig.sheet_text(line, 30, 8), "|      |") << line;
  EXPECT_EQ(rig.sheet_text(15, 30, 8), "        ");
  EXPECT_EQ(rig.sheet_text(5, 0, 30), std::string(30, ' '));
}

}  // namespace
}  // namespace pk::test

#include <gtest/gtest.h>

#include "lock_support.h"

namespace pk::test {
namespace {

struct LockBoxView {
  const char* label;
  uint16_t attr;
  const char* row18;  // from column 19
  const char* row24;  // from column 19
};

// What the lock box and the two message rows show for each mode.
constexpr LockBoxView kFreeView{"  Free  ", 0xA5,
                                "                                                            ",
                                "右クリックでフリーカーソルモードになります．"};
constexpr LockBoxView kVLockView{" V-Lock ", 0x65,
                                 "固定させたい垂直位置で左クリックして下さい．　　　　　　　　",
                                 "右クリックで垂直位置を 02 に固定させます．      "};
constexpr LockBoxView kHLockView{" H-Lock ", 0x25,
                                 "固定させたい水平位置で左クリックして下さい．　　　　　　　　",
                                 "右クリックで水平位置を 00 に固定させます．      "};

void expect_view(const Rig& rig, const LockBoxView& v) {
  EXPECT_EQ(rig.screen_text(0, 10, 8), v.label);
  for (int col = 10; col < 18; ++col) EXPECT_EQ(rig.screen_attr(0, col), v.attr) << col;
  EXPECT_EQ(rig.screen_text(18, 19, 60), v.row18);
  EXPECT_EQ(rig.screen_text(24, 19, 48).substr(0, std::string(v.row24).size()), v.row24);
}

void expect_not_selecting(Rig& rig) {
  settle(rig);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, kModeNone);
  EXPECT_FALSE(rig.machine().console.cursor_visible);
  EXPECT_EQ(rig.screen_text(18, 2, 77), std::string(77, ' '));
  EXPECT_EQ(rig.screen_text(24, 2, 77), std::string(77, ' '));
}

TEST(LockSelection, ClicksOnTheBoxCycleFreeVLockHLock) {
  Rig rig;
  rig.start();
  EXPECT_EQ(rig.screen_text(0, 10, 8), "  Free  ");  // the frame's own label

  const LockBoxView* cycle[] = {&kVLockView, &kHLockView, &kFreeView, &kVLockView};
  for (const LockBoxView* v : cycle) {
    rig.click(kLockBox.row, kLockBox.col);
    SCOPED_TRACE(v->label);
    expect_view(rig, *v);
    EXPECT_EQ(rig.ed().dispatch.tool_mode, kModeLockSelect);
    EXPECT_TRUE(rig.machine().console.cursor_visible);
  }
  rig.click(9, 30, Btn::Right);
  expect_not_selecting(rig);
  EXPECT_EQ(rig.screen_text(0, 10, 8), " V-Lock ");
}

TEST(LockSelection, RightClickKeepsTheStartingRowAndTheLockActsOnIt) {
  Rig rig;
  rig.start();
  rig.click(kLockBox.row, kLockBox.col);
  EXPECT_EQ(rig.screen_text(24, 19, 48), kVLockView.row24);
  rig.click(9, 30, Btn::Right);
  expect_not_selecting(rig);
  EXPECT_EQ(rig.ed().lock.mode, kLockVertical);
  EXPECT_EQ(rig.ed().lock.row, 2);

  // A left click on row 9 starts the typed text on the locked row, while the
  // line number follows the pointer's real row.
  rig.click(9, 30);
  EXPECT_EQ(rig.screen_text(0, 2, 2), "08");
  EXPECT_EQ(rig.machine().console.row, 2);
  EXPECT_EQ(rig.machine().console.col, 30);
  rig.type("x\r");
  EXPECT_EQ(rig.sheet_text(1, 30, 1), "x");
  EXPECT_EQ(rig.sheet_text(8, 30, 1), " ");
}

TEST(LockSelection, LeftClickInTheWindowTakesItsRowOrColumn) {
  struct Case {
    int box_clicks;  // clicks on the lock box, the first one opens the selection
    uint8_t mode;
    uint8_t row, col;
  };
  const Case cases[] = {
      {1, kLockVertical, 9, 0},
      {2, kLockHorizontal, 2, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box_clicks);
    Rig rig;
    rig.start();
    for (int k = 0; k < c.box_clicks; ++k) rig.click(kLockBox.row, kLockBox.col);
    rig.click(9, 30);
    expect_not_selecting(rig);
    EXPECT_EQ(rig.ed().lock.mode, c.mode);
    EXPECT_EQ(rig.ed().lock.row, c.row);
    EXPECT_EQ(rig.ed().lock.col, c.col);
  }
}

TEST(LockSelection, LeftClickInTheWindowUnderFreeKeepsSelecting) {
  Rig rig;
  rig.start();
  for (int k = 0; k < 3; ++k) rig.click(kLockBox.row, kLockBox.col);
  rig.click(9, 30);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, kModeLockSelect);
  expect_view(rig, kFreeView);
  // Clicks outside the window and the box do nothing either.
  rig.click(21, 30);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, kModeLockSelect);
  rig.click(9, 30, Btn::Right);
  expect_not_selecting(rig);
  EXPECT_EQ(rig.ed().lock.mode, kLockFree);
}

TEST(LockSelection, MessagesShowScreenRowsAndColumnsNotSheetLines) {
  Rig rig;
  rig.start();
  for (int k = 0; k < 10; ++k) rig.click(18, 0);  // scroll: top line 11
  ASSERT_EQ(rig.ed().sheet.top_line, 11);

  rig.click(kLockBox.row, kLockBox.col);  // V-Lock
  rig.click(14, 75);
  settle(rig);
  rig.click(kLockBox.row, kLockBox.col);  // H-Lock
  rig.click(14, 75);
  settle(rig);
  rig.click(kLockBox.row, kLockBox.col);  // Free
  rig.click(kLockBox.row, kLockBox.col);  // V-Lock, showing the row taken before
  EXPECT_EQ(rig.screen_text(24, 19, 48), "右クリックで垂直位置を 14 に固定させます．      ");
  rig.click(kLockBox.row, kLockBox.col);  // H-Lock
  EXPECT_EQ(rig.screen_text(24, 19, 48), "右クリックで水平位置を 75 に固定させます．      ");
  rig.click(3, 3, Btn::Right);
  expect_not_selecting(rig);
  EXPECT_EQ(rig.ed().lock.row, 14);
  EXPECT_EQ(rig.ed().lock.col, 75);
}

TEST(LockSelection, ItsOwnPollsSeeTheTruePointer) {
  Rig rig;
  rig.start();
  rig.click(kLockBox.row, kLockBox.col);
  rig.click(5, 0);  // V-Lock on row 5
  settle(rig);
  rig.click(kLockBox.row, kLockBox.col);  // now H-Lock with column 0, nothing locked yet
  rig.move(12, 44);
  EXPECT_EQ(rig.machine().console.row, 12);
  EXPECT_EQ(rig.machine().console.col, 44);
  rig.click(12, 44);
  expect_not_selecting(rig);
  EXPECT_EQ(rig.ed().lock.mode, kLockHorizontal);
  EXPECT_EQ(rig.ed().lock.col, 44);
  EXPECT_EQ(rig.ed().lock.row, 5);
}

TEST(LockSelection, HeldOpeningClickDoesNotTakeAPosition) {
  Rig rig;
  rig.start();
  // Held long on the box and let go in the window: the press opened the
  // selection, its release must not answer it.
  rig.press_at(kLockBox.row, kLockBox.col);
  rig.wait_ms(500);
  rig.move(9, 30);
  rig.release();
  EXPECT_EQ(rig.ed().dispatch.tool_mode, kModeLockSelect);
  EXPECT_EQ(rig.ed().lock.row, 2);
}

class LockInTool : public ::testing::Test {
 protected:
  std::shared_ptr<StandInLog> log = std::make_shared<StandInLog>();
  Rig rig{stand_in_options(kModeRoad, log)};
};

TEST_F(LockInTool, TheLockBoxDoesNothingWhileAToolRuns) {
  rig.start();
  rig.click(kStandInBox.row, kStandInBox.col);
  ASSERT_EQ(rig.ed().dispatch.tool_mode, kModeRoad);
  rig.click(kLockBox.row, kLockBox.col);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, kModeRoad);
  EXPECT_EQ(rig.ed().lock.mode, kLockFree);
  EXPECT_EQ(rig.screen_text(0, 10, 8), "  Free  ");
  EXPECT_EQ(rig.screen_text(18, 19, 10), std::string(10, ' '));
}

TEST_F(LockInTool, TheLockChosenBeforeAppliesInsideTheTool) {
  struct Case {
    int box_clicks;
    Cell take;     // where the lock is taken
    Cell clicked;  // where the tool is clicked
    Cell seen;     // the cell the tool sees
  };
  const Case cases[] = {
      {1, {4, 0}, {12, 30}, {4, 30}},
      {2, {9, 7}, {12, 30}, {12, 7}},
      {1, {4, 0}, {19, 30}, {19, 30}},  // outside the window the lock does not hold
  };
  rig.start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box_clicks);
    for (int k = 0; k < c.box_clicks; ++k) rig.click(kLockBox.row, kLockBox.col);
    rig.click(c.take.row, c.take.col);
    settle(rig);
    rig.click(kStandInBox.row, kStandInBox.col);
    log->presses.clear();
    rig.click(c.clicked.row, c.clicked.col);
    ASSERT_EQ(log->presses.size(), 1u);
    EXPECT_EQ(log->presses[0].row, c.seen.row);
    EXPECT_EQ(log->presses[0].col, c.seen.col);
    rig.click(19, 5, Btn::Right);  // ends the tool
    settle(rig);
    ASSERT_EQ(rig.ed().dispatch.tool_mode, kModeNone);
    // Back to Free for the next case.
    while (rig.ed().lock.mode != kLockFree) {
      rig.click(kLockBox.row, kLockBox.col);
      if (rig.ed().lock.mode == kLockFree) rig.click(19, 5, Btn::Right);
      settle(rig);
    }
  }
}

}  // namespace
}  // namespace pk::test

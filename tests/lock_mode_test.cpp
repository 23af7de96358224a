#include <gtest/gtest.h>

#include "cut_support.h"
#include "lock_support.h"
#include "stamping_support.h"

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
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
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
    rig.click(kLockBoxCell.row, kLockBoxCell.col);
    SCOPED_TRACE(v->label);
    expect_view(rig, *v);
    EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::LockSelect);
    // The cursor waits at the window's first cell until the pointer is over the window.
    EXPECT_TRUE(rig.machine().console.cursor_visible);
    EXPECT_EQ(rig.machine().console.row, 2);
    EXPECT_EQ(rig.machine().console.col, 0);
  }
  rig.click(9, 30, Btn::Right);
  expect_not_selecting(rig);
  EXPECT_EQ(rig.screen_text(0, 10, 8), " V-Lock ");
}

TEST(LockSelection, RightClickKeepsTheStartingRowAndTheLockActsOnIt) {
  Rig rig;
  rig.start();
  rig.click(kLockBoxCell.row, kLockBoxCell.col);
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
    for (int k = 0; k < c.box_clicks; ++k) rig.click(kLockBoxCell.row, kLockBoxCell.col);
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
  for (int k = 0; k < 3; ++k) rig.click(kLockBoxCell.row, kLockBoxCell.col);
  rig.click(9, 30);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::LockSelect);
  expect_view(rig, kFreeView);
  // Clicks outside the window and the box do nothing either.
  rig.click(21, 30);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::LockSelect);
  rig.click(9, 30, Btn::Right);
  expect_not_selecting(rig);
  EXPECT_EQ(rig.ed().lock.mode, kLockFree);
}

TEST(LockSelection, MessagesShowScreenRowsAndColumnsNotSheetLines) {
  Rig rig;
  rig.start();
  for (int k = 0; k < 10; ++k) rig.click(18, 0);  // scroll: top line 11
  ASSERT_EQ(rig.ed().sheet.top_line, 11);

  rig.click(kLockBoxCell.row, kLockBoxCell.col);  // V-Lock
  rig.click(14, 75);
  rig.click(kLockBoxCell.row, kLockBoxCell.col);  // H-Lock
  rig.click(14, 75);
  rig.click(kLockBoxCell.row, kLockBoxCell.col);  // Free
  rig.click(kLockBoxCell.row, kLockBoxCell.col);  // V-Lock, showing the row taken before
  EXPECT_EQ(rig.screen_text(24, 19, 48), "右クリックで垂直位置を 14 に固定させます．      ");
  rig.click(kLockBoxCell.row, kLockBoxCell.col);  // H-Lock
  EXPECT_EQ(rig.screen_text(24, 19, 48), "右クリックで水平位置を 75 に固定させます．      ");
  rig.click(3, 3, Btn::Right);
  expect_not_selecting(rig);
  EXPECT_EQ(rig.ed().lock.row, 14);
  EXPECT_EQ(rig.ed().lock.col, 75);
}

TEST(LockSelection, ItsOwnPollsSeeTheTruePointer) {
  Rig rig;
  rig.start();
  rig.click(kLockBoxCell.row, kLockBoxCell.col);
  rig.click(5, 0);                        // V-Lock on row 5
  rig.click(kLockBoxCell.row, kLockBoxCell.col);  // now H-Lock with column 0, nothing locked yet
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
  rig.press_at(kLockBoxCell.row, kLockBoxCell.col);
  rig.wait_ms(500);
  rig.move(9, 30);
  rig.release();
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::LockSelect);
  EXPECT_EQ(rig.ed().lock.row, 2);
}

TEST(LockSelection, TheRightClickThatEndsItIsNoPaste) {
  Rig rig;
  rig.start();
  PasteBuffer& pb = rig.ed().paste;
  pb.width = pb.height = 1;
  pb.cells[0] = 'P';
  const Store before = sheet_snapshot(rig);
  rig.click(kLockBoxCell.row, kLockBoxCell.col);
  // Held long: let go too early, the main loop would take it for a paste.
  rig.click(9, 30, Btn::Right, 400);
  expect_not_selecting(rig);
  EXPECT_EQ(rig.ed().lock.mode, kLockVertical);
  EXPECT_TRUE(sheet_snapshot(rig) == before);
}

// The real tools, opened from the menu as a user opens them.
struct ToolCase {
  const char* name;
  void (*open)(Rig&);
  ToolMode mode;
};
const ToolCase kTools[] = {
    {"road, choosing a direction", [](Rig& r) { pick(r, MenuItem::LargeRoad); }, ToolMode::Road},
    {"road, placing", [](Rig& r) { pick_road(r, MenuItem::SmallRoad, RoadDirection::Vertical); },
     ToolMode::Road},
    {"house", [](Rig& r) { pick(r, MenuItem::NormalHouse); }, ToolMode::House},
    {"cut", open_cut_tool, ToolMode::Cut},
};

TEST(LockInTool, TheLockBoxDoesNothingWhileAToolRuns) {
  for (const ToolCase& t : kTools) {
    SCOPED_TRACE(t.name);
    Rig rig;
    rig.start();
    take_lock(rig, 2, {9, 7});  // H-Lock on column 7
    t.open(rig);
    ASSERT_EQ(rig.ed().dispatch.tool_mode, t.mode);
    rig.click(kLockBoxCell.row, kLockBoxCell.col);
    EXPECT_EQ(rig.ed().dispatch.tool_mode, t.mode);
    EXPECT_EQ(rig.ed().lock.mode, kLockHorizontal);
    EXPECT_EQ(rig.ed().lock.col, 7);
    EXPECT_EQ(rig.screen_text(0, 10, 8), " H-Lock ");
    EXPECT_FALSE(rig.machine().console.cursor_visible);
    EXPECT_EQ(rig.screen_text(24, 19, 44), std::string(44, ' '));
  }
}

TEST(LockInTool, TheLockChosenBeforeAppliesInsideTheTool) {
  struct Case {
    const char* name;
    int box_clicks;
    Cell take;  // where the lock is taken
    // The sheet cell the cut tool erases for a click at row 12, column 30.
    int erased_line, erased_col;
  };
  const Case cases[] = {
      {"V-Lock", 1, {4, 0}, 3, 30},
      {"H-Lock", 2, {9, 7}, 11, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    fill_pattern(rig);
    take_lock(rig, c.box_clicks, c.take);
    open_cut_tool(rig);
    Store expected = sheet_snapshot(rig);
    expected[Sheet::cell_index(c.erased_line, c.erased_col)] = kBlankCell;
    rig.click(12, 30);
    EXPECT_TRUE(sheet_snapshot(rig) == expected);
    EXPECT_EQ(rig.screen_text(0, 2, 2), "11");  // the pointer's own line
    // Outside the window the pointer is not held: the menu still answers.
    rig.click(20, 14);
    EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Road);
  }
}

}  // namespace
}  // namespace pk::test

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/dispatch.h"
#include "core/mouse_poll.h"
#include "core/sheet.h"
#include "core/startup.h"
#include "core/tool_table.h"
#include "rig.h"

namespace pk::test {
namespace {

TEST(PollMouse, PixelsToCells) {
  struct Case {
    int x, y;
    int col, row;
  };
  const Case cases[] = {
      {7, 0, 0, 0},  {8, 0, 1, 0},       {0, 15, 0, 0},
      {0, 16, 0, 1}, {639, 399, 79, 24}, {320, 200, 40, 12},
  };
  Rig rig;
  rig.start();
  for (const auto& c : cases) {
    rig.move_px(c.x, c.y);
    EXPECT_EQ(rig.ed().mouse.cell.col, c.col) << "x " << c.x;
    EXPECT_EQ(rig.ed().mouse.cell.row, c.row) << "y " << c.y;
  }
}

TEST(PollMouse, LineNumberFollowsThePointerRow) {
  Rig rig;
  rig.start();
  EXPECT_EQ(rig.screen_text(0, 2, 2), "  ");  // blank until the first update
  rig.move(5, 10);
  EXPECT_EQ(rig.screen_text(0, 2, 2), "04");
  rig.move(16, 10);
  EXPECT_EQ(rig.screen_text(0, 2, 2), "15");
  rig.move(0, 30);  // outside the window: the top line
  EXPECT_EQ(rig.screen_text(0, 2, 2), "01");
  // The digits are stored straight into the codes; their attribute stays.
  EXPECT_EQ(rig.screen_attr(0, 2), 0xE1);

  rig.click(18, 0);  // ↓: the top line becomes 2, the number is not rewritten yet
  EXPECT_EQ(rig.ed().sheet.top_line, 2);
  EXPECT_EQ(rig.screen_text(0, 2, 2), "01");
  rig.move(18, 5);  // same row: still not rewritten
  EXPECT_EQ(rig.screen_text(0, 2, 2), "01");
  rig.move(24, 5);
  EXPECT_EQ(rig.screen_text(0, 2, 2), "02");
  rig.move(2, 5);
  EXPECT_EQ(rig.screen_text(0, 2, 2), "02");
  rig.move(16, 5);
  EXPECT_EQ(rig.screen_text(0, 2, 2), "16");
}

// The lock holds the pointer cell to the locked row or column inside the
// edit window only, never in the lock selection itself; the line number
// follows the pointer's real row.
TEST(PollMouse, LockOverridesThePointerCellInTheWindow) {
  struct Case {
    uint8_t lock;
    ToolMode mode;
    int row, col;
    int want_row, want_col;
    const char* number;
  };
  const Case cases[] = {
      {kLockVertical, ToolMode::None, 9, 20, 5, 20, "08"},
      {kLockVertical, ToolMode::None, 2, 20, 5, 20, "01"},
      {kLockVertical, ToolMode::None, 16, 20, 5, 20, "15"},
      {kLockVertical, ToolMode::None, 17, 20, 17, 20, "01"},
      {kLockVertical, ToolMode::None, 1, 20, 1, 20, "01"},
      {kLockHorizontal, ToolMode::None, 9, 20, 9, 33, "08"},
      {kLockHorizontal, ToolMode::None, 18, 20, 18, 20, "01"},
      {kLockVertical, ToolMode::LockSelect, 9, 20, 9, 20, "08"},
      {kLockHorizontal, ToolMode::LockSelect, 9, 20, 9, 20, "08"},
      {kLockFree, ToolMode::None, 9, 20, 9, 20, "08"},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.start();
    rig.ed().lock = {c.lock, 5, 33};
    rig.ed().dispatch.tool_mode = c.mode;
    rig.move(c.row, c.col);
    EXPECT_EQ(rig.ed().mouse.cell.row, c.want_row) << "lock " << int(c.lock) << " row " << c.row;
    EXPECT_EQ(rig.ed().mouse.cell.col, c.want_col) << "lock " << int(c.lock) << " row " << c.row;
    EXPECT_EQ(rig.screen_text(0, 2, 2), c.number) << "row " << c.row;
  }
}

// The status bar's hit areas lie one column right of their drawings:
// columns 7 to 10 open help, 11 to 18 the lock selection, the rest nothing.
TEST(PollMouse, StatusBarHitAreas) {
  for (int col = 2; col <= 24; ++col) {
    Rig rig;
    rig.start();
    rig.click(0, col);
    const bool help = col >= 7 && col <= 10;
    const bool lock = col >= 11 && col <= 18;
    EXPECT_EQ(rig.ed().dispatch.help_guard, help ? 0xFF : 0) << "col " << col;
    EXPECT_EQ(rig.ed().dispatch.tool_mode, lock ? ToolMode::LockSelect : ToolMode::None)
        << "col " << col;
  }
}

// Both driver kinds: the NEC driver's AX / BX = FFFFh and the
// Microsoft-style bits of BX give the same button flags.
TEST(PollMouse, ButtonFlagsOfBothDrivers) {
  struct Case {
    bool left, right;
  };
  const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (int buttons : {0, 2}) {
    for (const auto& c : cases) {
      Machine m;  // no host: the read sees the buttons as they are
      m.host_mouse_present(true, buttons);
      WholeEditor ed(m);
      ed.mouse.driver_buttons = buttons;
      m.mouse.left = c.left;
      m.mouse.right = c.right;
      poll_mouse(ed);
      EXPECT_EQ(ed.mouse.left, c.left ? 1 : 0) << "buttons " << buttons;
      EXPECT_EQ(ed.mouse.right, c.right ? 1 : 0) << "buttons " << buttons;
    }
  }
}

TEST(Scrolling, ArrowsStopAtLinesOneAndFortyThree) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(1, 0, "first");
  rig.set_sheet_text(57, 0, "last");
  rig.click(0, 1);  // ↑ at the top: nothing
  EXPECT_EQ(rig.ed().sheet.top_line, 1);
  for (int i = 0; i < 45; ++i) rig.click(18, 1);
  EXPECT_EQ(rig.ed().sheet.top_line, 43);
  EXPECT_EQ(rig.screen_text(16, 0, 4), "last");
  for (int i = 0; i < 42; ++i) rig.click(0, 0);
  EXPECT_EQ(rig.ed().sheet.top_line, 1);
  EXPECT_EQ(rig.screen_text(2, 0, 5), "first");
}

// A press on an arrow moves one line; held past a keyboard's first delay
// the arrow repeats, a line about every 80 ms. An ordinary click (80 to
// 150 ms) used to move two lines, a slow one three.
TEST(Scrolling, AClickMovesOneLineAndAHeldArrowRepeatsAfterAFirstDelay) {
  struct Case {
    int row, hold_ms;
    int min_lines, max_lines;
  };
  const Case cases[] = {
      {18, 0, 1, 1},     {18, 30, 1, 1},  {18, 80, 1, 1},        {18, 150, 1, 1},
      {18, 250, 1, 1},   {0, 120, 1, 1},  {18, 1000, 8, 10},  // 1 + 700 ms of repeats
      {0, 1000, 8, 10},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.start();
    if (c.row == 0) {
      rig.ed().sheet.top_line = 20;
    }
    const int before = rig.ed().sheet.top_line;
    rig.click(c.row, 0, Btn::Left, c.hold_ms);
    rig.wait_ms(200);
    const int moved = std::abs(rig.ed().sheet.top_line - before);
    EXPECT_GE(moved, c.min_lines) << c.row << " held " << c.hold_ms;
    EXPECT_LE(moved, c.max_lines) << c.row << " held " << c.hold_ms;
  }
}

// Held from inside a tool, the arrow behaves the same; the tool goes on.
TEST(Scrolling, AnArrowClickedInsideAToolMovesOneLine) {
  Rig rig;
  rig.start();
  rig.click(20, 75);  // カット
  rig.click(18, 0, Btn::Left, 120);
  rig.wait_ms(200);
  EXPECT_EQ(rig.ed().sheet.top_line, 2);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Cut);
}

// The wheel moves the window a line a notch wherever a click could reach
// a scroll arrow, and stops at the sheet's ends; over a page or a question
// it does nothing. The line number follows the line under the pointer.
TEST(Scrolling, TheWheelMovesOneLineANotchWhereTheArrowsWould) {
  struct Case {
    const char* what;
    int top_before;
    bool in_cut_tool, over_help;
    int notches;
    int top_after;
  };
  const Case cases[] = {
      {"three down", 1, false, false, 3, 4},
      {"two up", 10, false, false, -2, 8},
      {"up at the top", 1, false, false, -1, 1},
      {"down past the end", 40, false, false, 5, 43},
      {"inside a tool", 1, true, false, 2, 3},
      {"over a help page", 5, false, true, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.start();
    rig.set_sheet_text(c.top_after, 0, "top");
    rig.ed().sheet.top_line = c.top_before;
    if (c.in_cut_tool) rig.click(20, 75);  // カット
    if (c.over_help) rig.click(kHelpBox.row, kHelpBox.first_col);
    rig.move(5, 20);
    rig.wheel(c.notches);
    EXPECT_EQ(rig.ed().sheet.top_line, c.top_after);
    if (c.in_cut_tool) {
      EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Cut);
    }
    if (c.over_help || c.top_after == c.top_before) continue;
    EXPECT_EQ(rig.screen_text(2, 0, 3), "top");
    const int line = c.top_after + 3;  // row 5
    const std::string number = std::to_string(line / 10 % 10) + std::to_string(line % 10);
    EXPECT_EQ(rig.screen_text(kStatusRow, kLineNumberCol, 2), number);
  }
}

TEST(Scrolling, OperationsKeepTheirBoundsAndStillPause) {
  Machine m;
  WholeEditor ed(m);
  ed.sheet.top_line = 1;
  scroll_up_one(ed);
  EXPECT_EQ(ed.sheet.top_line, 1);
  ed.sheet.top_line = 43;
  scroll_down_one(ed);
  EXPECT_EQ(ed.sheet.top_line, 43);
  scroll_up_one(ed);
  EXPECT_EQ(ed.sheet.top_line, 42);
}

TEST(Sheet, WindowShowsTopLineOnAndOffsetsFollowThePointer) {
  Machine m;
  WholeEditor ed(m);
  ed.sheet.at(43, 0) = 'A';
  ed.sheet.at(57, 79) = 'Z';
  ed.sheet.at(58, 0) = 'X';  // an overflow line: never shown
  ed.sheet.top_line = 43;
  refresh_edit_window(ed);
  EXPECT_EQ(m.text.codes[2 * 80], 'A');
  EXPECT_EQ(m.text.codes[16 * 80 + 79], 'Z');
  EXPECT_EQ(m.text.codes[17 * 80], kBlankCell);
  // Column 80 of a line is column 0 of the next.
  EXPECT_EQ(&ed.sheet.at(1, 80), &ed.sheet.at(2, 0));

  ed.mouse.cell = {.row = 3, .col = 5};
  EXPECT_EQ(cell_screen_offset(ed), 3 * 80 + 5);
  EXPECT_EQ(cell_data_offset(ed), (43 - 1 + 3 - 2) * 80 + 5);
}

TEST(Sheet, ClearHighlightResetsEveryLine) {
  Machine m;
  WholeEditor ed(m);
  ed.sheet.attr_data[0] = kAttrWordReverse;
  ed.sheet.attr_data[kSheetCells - 1] = kAttrWordReverse;
  ed.sheet.top_line = 20;
  m.text.attrs[5 * 80] = 0xE5;
  clear_highlight(ed);
  for (uint16_t a : ed.sheet.attr_data) ASSERT_EQ(a, kAttrWordNormal);
  EXPECT_EQ(m.text.attrs[5 * 80], 0xE1);
}

// Every column of the two label rows, and the rows that choose nothing.
TEST(ClassifyClick, HitAreasOfTheMenu) {
  struct Span {
    int row, first, last;
    MenuItem item;
    ToolMode mode;
  };
  const Span spans[] = {
      {20, 0, 10, MenuItem::None, ToolMode::None},
      {20, 11, 20, MenuItem::LargeRoad, ToolMode::Road},
      {20, 21, 30, MenuItem::NormalRoad, ToolMode::Road},
      {20, 31, 40, MenuItem::SmallRoad, ToolMode::Road},
      {20, 41, 50, MenuItem::LargeHouse, ToolMode::House},
      {20, 51, 60, MenuItem::NormalHouse, ToolMode::House},
      {20, 61, 70, MenuItem::SmallHouse, ToolMode::House},
      {20, 71, 79, MenuItem::Cut, ToolMode::Cut},
      {22, 0, 10, MenuItem::None, ToolMode::None},
      {22, 11, 20, MenuItem::LargeCrossing, ToolMode::Crossing},
      {22, 21, 30, MenuItem::MiddleCrossing, ToolMode::Crossing},
      {22, 31, 40, MenuItem::SmallCrossing, ToolMode::Crossing},
      {22, 41, 54, MenuItem::SubMenu, ToolMode::SubMenu},
      {22, 55, 62, MenuItem::Load, ToolMode::Load},
      {22, 63, 70, MenuItem::Save, ToolMode::Save},
  };
  Machine m;
  WholeEditor ed(m);
  for (const auto& s : spans) {
    for (int col = s.first; col <= s.last; ++col) {
      ed.mouse.cell = {.row = static_cast<uint8_t>(s.row), .col = static_cast<uint8_t>(col)};
      ed.dispatch.menu_item = MenuItem{99};
      classify_click(ed);
      EXPECT_EQ(ed.dispatch.menu_item, s.item) << "row " << s.row << " col " << col;
      EXPECT_EQ(tool_mode_of(ed, ed.dispatch.menu_item), s.mode)
          << "row " << s.row << " col " << col;
    }
  }
  for (int row : {19, 21, 23, 24}) {
    for (int col = 0; col < 80; ++col) {
      ed.mouse.cell = {.row = static_cast<uint8_t>(row), .col = static_cast<uint8_t>(col)};
      classify_click(ed);
      EXPECT_EQ(ed.dispatch.menu_item, MenuItem::None) << "row " << row << " col " << col;
    }
  }
}

// A menu click inside a running tool ends it and runs the tool of the new
// item under that item's mode; each tool here waits for the user.
TEST(RunToolLoop, MenuClicksHandOverFromToolToTool) {
  struct Case {
    int row, col;
    ToolMode mode;
  };
  const Case cases[] = {
      {20, 15, ToolMode::Road},     {20, 25, ToolMode::Road},     {20, 35, ToolMode::Road},
      {20, 45, ToolMode::House},    {20, 55, ToolMode::House},    {20, 65, ToolMode::House},
      {20, 75, ToolMode::Cut},      {22, 15, ToolMode::Crossing}, {22, 25, ToolMode::Crossing},
      {22, 35, ToolMode::Crossing}, {20, 11, ToolMode::Road},     {20, 79, ToolMode::Cut},
  };
  Rig rig;
  rig.start();
  for (const auto& c : cases) {
    rig.click(c.row, c.col);
    EXPECT_EQ(rig.ed().dispatch.tool_mode, c.mode) << "row " << c.row << " col " << c.col;
    EXPECT_EQ(rig.ed().dispatch.tool_active, 1) << "row " << c.row << " col " << c.col;
    EXPECT_EQ(rig.ed().dispatch.menu_item, MenuItem::None) << "row " << c.row << " col " << c.col;
  }
}

// A right click asks for the data directory only on row 22, columns 54 to
// 70: the ロード and セーブ items and the box line before ロード.
TEST(RightClick, DataDirectoryOnlyFromTheLoadAndSaveItems) {
  struct Case {
    int row, col;
    bool asks;
  };
  const Case cases[] = {
      {22, 53, false}, {22, 54, true},  {22, 70, true},  {22, 71, false},
      {21, 60, false}, {23, 60, false}, {24, 60, false}, {0, 40, false},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.start();
    rig.click(c.row, c.col, Btn::Right);
    EXPECT_EQ(rig.screen_text(18, 12, 26) == "　　パス名を入力して下さい", c.asks)
        << "row " << c.row << " col " << c.col;
    EXPECT_EQ(rig.ed().dispatch.clicked, 1);
  }
}

TEST(ClassifyClick, EndItemStartsTheExit) {
  for (int col = 71; col < 80; ++col) {
    Machine m;
    WholeEditor ed(m);
    take_snapshot(ed);  // an unedited sheet: no save offer
    ed.mouse.cell = {.row = 22, .col = static_cast<uint8_t>(col)};
    EXPECT_THROW(classify_click(ed), ProgramExit) << "col " << col;
  }
}

TEST(MainLoop, EscEndsTheProgramBeforeTheFirstClick) {
  Rig rig;
  rig.start();
  rig.esc();
  ASSERT_TRUE(rig.exited());
  EXPECT_EQ(rig.exit_code(), 0);
  EXPECT_EQ(rig.screen_row(1), "          Good by ! Enjoy your life." + std::string(44, ' '));
}

TEST(MainLoop, EscDoesNothingAfterTheFirstClick) {
  for (Btn b : {Btn::Left, Btn::Right}) {
    Rig rig;
    rig.start();
    rig.click(24, 40, b);  // a click that chooses nothing still counts
    rig.esc(100);
    EXPECT_FALSE(rig.exited()) << "button " << int(b);
    EXPECT_EQ(rig.ed().dispatch.clicked, 1) << "button " << int(b);
  }
}

TEST(MainLoop, EndItemEndsTheProgram) {
  Rig rig;
  rig.start();
  rig.click(kExitCell);
  ASSERT_TRUE(rig.exited());
  EXPECT_EQ(rig.exit_code(), 0);
}

// A press and its release that arrive together are seen by two polls.
TEST(MainLoop, PressAndReleaseTogetherAreBothSeen) {
  Machine m;
  m.host_mouse_move(4, 18 * 16 + 8);
  m.host_mouse_button(0, true);
  m.host_mouse_button(0, false);
  m.host_mouse_button(1, true);
  m.host_mouse_button(1, false);
  MouseRegisters first = m.mouse_read();
  EXPECT_EQ(first.bx & 3, 1);  // left down; the right press waits its turn
  MouseRegisters second = m.mouse_read();
  EXPECT_EQ(second.bx & 3, 2);  // left up, right down
  MouseRegisters third = m.mouse_read();
  EXPECT_EQ(third.bx & 3, 0);

  // A whole fast drag in one read: the press is seen where it happened.
  m.host_mouse_move(80, 40);
  m.host_mouse_button(0, true);
  m.host_mouse_move(160, 80);
  m.host_mouse_move(240, 120);
  m.host_mouse_button(0, false);
  MouseRegisters pressed = m.mouse_read();
  EXPECT_EQ(pressed.bx & 3, 1);
  EXPECT_EQ(pressed.x_px, 80);
  EXPECT_EQ(pressed.y_px, 40);
  // Then the way it went, with the button still down, every position kept.
  MouseRegisters dragged = m.mouse_read();
  EXPECT_EQ(dragged.bx & 3, 1);
  EXPECT_EQ(dragged.x_px, 240);
  ASSERT_EQ(m.mouse_path().size(), 3u);
  EXPECT_EQ(m.mouse_path()[0].x_px, 80);
  EXPECT_EQ(m.mouse_path()[1].x_px, 160);
  EXPECT_EQ(m.mouse_path()[2].y_px, 120);
  MouseRegisters released = m.mouse_read();
  EXPECT_EQ(released.bx & 3, 0);
  EXPECT_EQ(released.x_px, 240);

  // Keys likewise: pressed and let go between two senses, held once.
  m.host_key(kKeyReturn, true);
  m.host_key(kKeyReturn, false);
  EXPECT_TRUE(m.key_held(kKeyReturn));
  EXPECT_FALSE(m.key_held(kKeyReturn));

  Rig rig;
  rig.start();
  rig.click(18, 0);  // pressed and let go at the same instant
  EXPECT_EQ(rig.ed().sheet.top_line, 2);
  EXPECT_EQ(rig.ed().mouse.left, 0);
}

TEST(MainLoop, NecDriverReading) {
  RigOptions opts;
  opts.mouse_buttons = 0;  // the NEC driver
  Rig rig(opts);
  rig.start();
  EXPECT_EQ(rig.ed().mouse.driver_buttons, 0);
  rig.click(18, 0);
  EXPECT_EQ(rig.ed().sheet.top_line, 2);
  EXPECT_TRUE(rig.machine().mouse.custom_shape);  // the arrow pointer was set
}

}  // namespace
}  // namespace pk::test

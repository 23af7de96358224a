// Waits that open on top of other waits: a click given to the inner one
// must never reach the one beneath it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lock_support.h"
#include "palette_support.h"
#include "rig.h"

namespace pk::test {
namespace {

const char* const kSaveQuestion =
    "ファイルを保存しますか？　Ｙｅｓ：左クリック　Ｎｏ：右クリック    ";

// Pages with a button held over the edit window and leaves the viewer with
// ESC before letting the button go, as a person leafing quickly does.
void leave_help_while_paging(Rig& rig, Btn b) {
  rig.click(kHelpBoxCell.row, kHelpBoxCell.col);
  ASSERT_EQ(rig.ed().dispatch.help_guard, 0xFF);
  rig.move(9, 40);
  rig.press(b);
  rig.wait_ms(300);
  rig.esc(100);
  rig.wait_ms(100);
  rig.release(b);
}

TEST(WaitAudit, APagingClickDoesNotAnswerTheExitQuestionBeneathTheViewer) {
  for (Btn b : {Btn::Left, Btn::Right}) {
    SCOPED_TRACE(b == Btn::Left ? "left" : "right");
    Rig rig;
    rig.start();
    rig.set_sheet_text(3, 10, "X");
    rig.click(22, 72, Btn::Left, 300);
    ASSERT_EQ(rig.screen_text(18, 12, 66), kSaveQuestion);

    leave_help_while_paging(rig, b);
    // Right would have ended the editor unsaved; left would have asked for
    // a file name.
    ASSERT_FALSE(rig.exited());
    EXPECT_EQ(rig.ed().dispatch.help_guard, 0);
    EXPECT_EQ(rig.screen_text(18, 12, 66), kSaveQuestion);

    // The question still takes a real answer.
    rig.wait_ms(200);
    rig.click(10, 40, Btn::Right, 300);
    EXPECT_TRUE(rig.exited());
  }
}

TEST(WaitAudit, APagingClickDoesNotPlaceAPieceBeneathTheViewer) {
  Rig rig;
  rig.start();
  rig.click(20, 54);  // 普通の家
  ASSERT_EQ(rig.ed().dispatch.tool_mode, ToolMode::House);
  const std::string before = rig.sheet_text(8, 0, 80);

  leave_help_while_paging(rig, Btn::Left);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::House);
  EXPECT_EQ(rig.sheet_text(8, 0, 80), before);
  EXPECT_EQ(rig.screen_row(9), before);

  // A click of its own still places the house.
  rig.click(9, 40);
  EXPECT_NE(rig.sheet_text(8, 0, 80), before);
}

// The click that chose a palette (or its kind box) is still down when the
// tool starts: taken again, it would switch straight back.
TEST(WaitAudit, AHeldKindBoxClickSwitchesThePaletteOnce) {
  for (int hold_ms : {0, 300, 1000}) {
    SCOPED_TRACE(hold_ms);
    Rig rig;
    rig.start();
    rig.click(kSubMenuItem.row, kSubMenuItem.col, Btn::Left, hold_ms);
    rig.click(kKindBox.row, kKindBox.col, Btn::Left, hold_ms);
    EXPECT_EQ(rig.ed().palette.kind, PaletteKind::Full);
    EXPECT_EQ(rig.screen_text(18, 6, 4), "全角");
    EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::SubMenu);
  }
}

// The right click that ends the sub-menu, held over the window, must not
// reach the main loop as a paste.
TEST(WaitAudit, AHeldRightClickThatEndsTheSubMenuDoesNotPaste) {
  Rig rig;
  rig.start();
  rig.ed().paste.width = 1;
  rig.ed().paste.height = 1;
  rig.ed().paste.cells[0] = 'P';
  open_sub_menu(rig);
  rig.click(8, 40, Btn::Right, 400);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  EXPECT_EQ(rig.sheet_text(7, 40, 1), " ");
  EXPECT_EQ(rig.screen_text(8, 40, 1), " ");
}

// A pick's right click, held, is let go before the next pass: it neither
// ends the tool nor picks twice.
TEST(WaitAudit, AHeldPickSelectsAndStaysInTheTool) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(4, 30, "+");
  open_sub_menu(rig);
  choose_entry(rig, 0);
  rig.click(5, 30, Btn::Right, 400);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::SubMenu);
  EXPECT_EQ(reversed_entry(rig), 2);
}

// Each click of a line, held well past a pass, answers only its own
// question: the start is not the end point, the end point is not the
// commit, the drop does not leave the tool, the commit starts no new line.
TEST(WaitAudit, EveryHeldClickOfALineAnswersOnlyItsOwnQuestion) {
  Rig rig;
  rig.start();
  open_sub_menu(rig);
  rig.click(kLineLabel.row, kLineLabel.col);
  choose_entry(rig, 4);  // #
  const char* const kEndPrompt = "終点を選択して下さい．（左クリック）";
  const char* const kConfirmPrompt = "確定：左クリック　　取り消し：右クリック";

  rig.click(5, 10, Btn::Left, 400);  // start
  EXPECT_EQ(rig.screen_text(24, 32, 36), kEndPrompt);
  EXPECT_EQ(rig.screen_attr(5, 10), 0xC3);

  rig.click(5, 14, Btn::Left, 400);  // end point
  EXPECT_EQ(rig.screen_text(24, 32, 40), kConfirmPrompt);
  EXPECT_EQ(rig.sheet_text(4, 10, 5), "     ");

  rig.click(5, 14, Btn::Right, 400);  // drop
  EXPECT_EQ(rig.screen_text(24, 32, 36), kEndPrompt);
  EXPECT_EQ(rig.screen_attr(5, 10), 0xC3);
  EXPECT_EQ(rig.screen_attr(5, 14), kAttrNormal);

  rig.click(5, 12, Btn::Left, 400);
  rig.click(5, 12, Btn::Left, 400);  // commit
  EXPECT_EQ(rig.sheet_text(4, 10, 5), "###  ");
  EXPECT_EQ(rig.screen_text(24, 32, 6), "左移動");
  EXPECT_EQ(rig.screen_attr(5, 12), kAttrNormal);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::SubMenu);
}

// The palette editor opens and ends on right clicks and switches on the
// kind box; held on, each click would end, reopen or switch it again.
TEST(WaitAudit, HeldClicksOpenSwitchAndEndThePaletteEditorOnce) {
  Rig rig;
  rig.start();
  rig.click(kSubMenuItem.row, kSubMenuItem.col, Btn::Right, 400);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::PaletteEdit);
  EXPECT_EQ(rig.screen_text(18, 6, 4), "半角");

  rig.click(kKindBox.row, kKindBox.col, Btn::Left, 400);
  EXPECT_EQ(rig.ed().palette.kind, PaletteKind::Full);
  EXPECT_EQ(rig.screen_text(18, 6, 4), "全角");

  // Ended on the item itself: held on, the main loop would open it again.
  rig.click(kSubMenuItem.row, kSubMenuItem.col, Btn::Right, 400);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  EXPECT_EQ(rig.screen_text(18, 6, 4), "    ");
  EXPECT_EQ(rig.screen_attr(22, 42), kAttrNormal);
}

}  // namespace
}  // namespace pk::test

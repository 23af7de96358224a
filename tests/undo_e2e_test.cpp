// Undo and redo in the real terminal: Ctrl+Z and Ctrl+Y arrive as the bytes
// a terminal sends (0x1A, 0x19) and step through a stamped house and a
// typed line; the window shows each step at once.
#include <gtest/gtest.h>

#include "e2e/tmux_session.h"

namespace pk::test {
namespace {

using e2e::TmuxSession;

class UndoEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  bool house_shown() { return tmux.screen().find("+---+") != std::string::npos; }
  bool text_shown() { return tmux.screen().find("XYZ") != std::string::npos; }
  TmuxSession tmux;
};

TEST_F(UndoEndToEnd, StampTypeUndoTwiceRedoOnce) {
  tmux.start("");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();

  // 小さな家, dragged into the window and put down; right click ends the tool.
  tmux.click(20, 64);
  tmux.mouse(8, 20, 0, true);
  tmux.mouse(8, 24, 32, true);
  tmux.mouse(8, 24, 0, false);
  ASSERT_TRUE(tmux.wait_for([&] { return house_shown(); })) << tmux.screen();
  tmux.mouse(12, 60, 2, true);
  tmux.mouse(12, 60, 2, false);

  tmux.click(4, 10);
  ASSERT_TRUE(tmux.wait_for_text("文字入力モード")) << tmux.screen();
  tmux.send_bytes("XYZ\r");
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(4).find("XYZ") == 10; })) << tmux.screen();
  ASSERT_TRUE(
      tmux.wait_for([&] { return tmux.screen().find("文字入力モード") == std::string::npos; }));

  tmux.send_key("C-z");
  ASSERT_TRUE(tmux.wait_for([&] { return !text_shown(); })) << tmux.screen();
  EXPECT_TRUE(house_shown()) << tmux.screen();
  tmux.send_key("C-z");
  ASSERT_TRUE(tmux.wait_for([&] { return !house_shown(); })) << tmux.screen();
  EXPECT_FALSE(text_shown());
  tmux.send_key("C-y");
  ASSERT_TRUE(tmux.wait_for([&] { return house_shown(); })) << tmux.screen();
  EXPECT_FALSE(text_shown()) << tmux.screen();

  // The house differs from the blank sheet the run began with: the exit asks.
  tmux.click(22, 74);
  ASSERT_TRUE(tmux.wait_for_text("ファイルを保存しますか？")) << tmux.screen();
  tmux.mouse(10, 40, 2, true);
  tmux.mouse(10, 40, 2, false);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("TTY-RESTORED"), std::string::npos);
}

}  // namespace
}  // namespace pk::test

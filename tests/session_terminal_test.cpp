// A session in the real terminal across tools: a street name typed, copied
// with the cut tool's range and pasted with the right button, then saved;
// the prompt rows must come back blank in the terminal as on the machine.
#include <gtest/gtest.h>

#include "e2e/map_files.h"
#include "e2e/tmux_session.h"

namespace pk::test {
namespace {

using e2e::map_line;
using e2e::read_bytes;
using e2e::TmuxSession;

class TerminalMapSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  TmuxSession tmux;
};

TEST_F(TerminalMapSession, StreetNameCopiedAndPastedThenSavedLeavesThePromptRowsBlank) {
  tmux.start("");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();

  tmux.click(4, 10);
  ASSERT_TRUE(tmux.row_has(18, "文字入力モード")) << tmux.screen();
  tmux.send_bytes("本町 1-2\r");
  ASSERT_TRUE(tmux.row_has(4, "本町 1-2")) << tmux.screen();
  ASSERT_TRUE(tmux.row_lacks(18, "文字入力モード")) << tmux.screen();

  // カット, 範囲指定, the name's eight cells copied with the right button.
  tmux.click(20, 74);
  ASSERT_TRUE(tmux.row_has(18, "全消去")) << tmux.screen();
  tmux.click(18, 22);
  ASSERT_TRUE(tmux.row_has(24, "始点を選択")) << tmux.screen();
  tmux.click(4, 10);
  ASSERT_TRUE(tmux.row_has(24, "終点を選択")) << tmux.screen();
  tmux.right_click(4, 17);
  ASSERT_TRUE(tmux.row_has(24, "始点を選択")) << tmux.screen();

  // Ending the range, then the tool: row 24 is blank again, to its end.
  tmux.right_click(10, 40);
  ASSERT_TRUE(tmux.row_lacks(24, "始点を選択")) << tmux.screen();
  EXPECT_EQ(tmux.row(24), "") << tmux.screen();
  tmux.right_click(10, 40);
  ASSERT_TRUE(tmux.row_lacks(18, "全消去")) << tmux.screen();

  // The right button in the window pastes the copy where it is clicked.
  tmux.right_click(8, 30);
  ASSERT_TRUE(tmux.row_has(8, "本町 1-2")) << tmux.screen();
  EXPECT_NE(tmux.row(4).find("本町 1-2"), std::string::npos);

  tmux.click(22, 66);
  ASSERT_TRUE(tmux.row_has(18, "ファイル名を入力して下さい")) << tmux.screen();
  tmux.send_bytes("street.txt\r");
  ASSERT_TRUE(tmux.row_has(18, "保存終了")) << tmux.screen();
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.row_lacks(18, "保存終了")) << tmux.screen();
  EXPECT_EQ(tmux.row(24), "") << tmux.screen();
  tmux.click(22, 74);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();

  const std::string name = "\x96\x7b\x92\xac 1-2";  // 本町 1-2
  EXPECT_EQ(read_bytes(tmux.dir() / "street.txt"),
            map_line("") + map_line("") + map_line(name, 10) + map_line("") + map_line("") +
                map_line("") + map_line(name, 30) + "\x1a");
}

TEST_F(TerminalMapSession, ExitSaveCancelledInsideAToolThenSavedAndEnded) {
  tmux.start("");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  tmux.click(5, 20);
  ASSERT_TRUE(tmux.row_has(18, "文字入力モード")) << tmux.screen();
  tmux.send_bytes("Park\r");
  ASSERT_TRUE(tmux.row_has(5, "Park")) << tmux.screen();

  // カット is running when 終　了 is clicked; the save's name entry is
  // left with Return alone, which keeps the editor.
  tmux.click(20, 74);
  ASSERT_TRUE(tmux.row_has(18, "全消去")) << tmux.screen();
  tmux.click(22, 74);
  ASSERT_TRUE(tmux.row_has(18, "ファイルを保存しますか？")) << tmux.screen();
  EXPECT_EQ(tmux.row(17).find("全消去"), std::string::npos) << tmux.screen();
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.row_has(18, "ファイル名を入力して下さい")) << tmux.screen();
  EXPECT_EQ(tmux.display("#{cursor_flag}"), "1");
  tmux.send_bytes("\r");
  ASSERT_TRUE(tmux.row_lacks(18, "ファイル名を入力して下さい")) << tmux.screen();
  EXPECT_EQ(tmux.row(24), "") << tmux.screen();
  EXPECT_EQ(tmux.display("#{cursor_flag}"), "0");

  // Back in the main loop: a click in the window types, as no tool runs.
  tmux.click(7, 20);
  ASSERT_TRUE(tmux.row_has(18, "文字入力モード")) << tmux.screen();
  tmux.send_bytes("Gate\r");
  ASSERT_TRUE(tmux.row_has(7, "Gate")) << tmux.screen();

  tmux.click(22, 74);
  ASSERT_TRUE(tmux.row_has(18, "ファイルを保存しますか？")) << tmux.screen();
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.row_has(18, "ファイル名を入力して下さい")) << tmux.screen();
  tmux.send_bytes("park.txt\r");
  ASSERT_TRUE(tmux.row_has(18, "保存終了")) << tmux.screen();
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
  EXPECT_EQ(read_bytes(tmux.dir() / "park.txt"), map_line("") + map_line("") + map_line("") +
                                                     map_line("Park", 20) + map_line("") +
                                                     map_line("Gate", 20) + "\x1a");
}

}  // namespace
}  // namespace pk::test

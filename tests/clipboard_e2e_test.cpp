// The clipboard in the real terminal, tmux with set-clipboard on: a range
// copied with the cut tool lands in tmux's paste buffer, and tmux's
// bracketed paste becomes the block the right button stamps.
#include <gtest/gtest.h>

#include "e2e/map_files.h"
#include "e2e/tmux_session.h"

namespace pk::test {
namespace {

using e2e::map_line;
using e2e::read_bytes;
using e2e::shell_quote;
using e2e::TmuxSession;

class ClipboardEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  // tmux pastes `text` into the pane as a bracketed paste, LF sent as CR.
  void paste(const std::string& text) {
    tmux.command("set-buffer -- " + shell_quote(text));
    tmux.command("paste-buffer -p -t e2e");
  }
  // A refused paste says why on the prompt row until a click.
  void expect_refused(const std::string& text, const std::string& message) {
    paste(text);
    ASSERT_TRUE(tmux.row_has(18, message)) << tmux.screen();
    tmux.click(10, 60);
    ASSERT_TRUE(tmux.row_lacks(18, message)) << tmux.screen();
  }
  TmuxSession tmux;
};

TEST_F(ClipboardEndToEnd, ACopyReachesTmuxAndAPasteIsStamped) {
  tmux.start("");
  tmux.command("set-option -g set-clipboard on");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  tmux.click(2, 0);
  ASSERT_TRUE(tmux.row_has(18, "文字入力モード")) << tmux.screen();
  tmux.send_bytes("道AB\r");
  ASSERT_TRUE(tmux.row_lacks(18, "文字入力モード")) << tmux.screen();

  // カット, 範囲指定, the four cells copied with the right button.
  tmux.click(20, 74);
  ASSERT_TRUE(tmux.row_has(18, "全消去")) << tmux.screen();
  tmux.click(18, 22);
  ASSERT_TRUE(tmux.row_has(24, "始点を選択")) << tmux.screen();
  tmux.click(2, 0);
  ASSERT_TRUE(tmux.row_has(24, "終点を選択")) << tmux.screen();
  tmux.right_click(2, 3);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.command("show-buffer") == "道AB"; }))
      << "tmux's buffer: " << tmux.command("show-buffer");
  tmux.right_click(10, 40);
  ASSERT_TRUE(tmux.row_lacks(24, "始点を選択")) << tmux.screen();
  tmux.right_click(10, 40);
  ASSERT_TRUE(tmux.row_lacks(18, "全消去")) << tmux.screen();

  // A paste of two lines, then the right button: 町XY over Z, the block's
  // blanks included.
  tmux.click(5, 10);
  ASSERT_TRUE(tmux.row_has(18, "文字入力モード")) << tmux.screen();
  tmux.send_bytes("ZZZZ\r");
  ASSERT_TRUE(tmux.row_has(5, "ZZZZ")) << tmux.screen();
  paste("町XY\nZ");
  // A right-button drag: the block follows the pointer and lands where the
  // button comes up.
  tmux.send_bytes(TmuxSession::report(8, 40, 2, true) + TmuxSession::report(6, 25, 34, true) +
                  TmuxSession::report(4, 10, 34, true) + TmuxSession::report(4, 10, 2, false));
  ASSERT_TRUE(tmux.row_has(4, "町XY")) << tmux.screen();
  ASSERT_TRUE(tmux.row_has(5, "Z")) << tmux.screen();
  ASSERT_TRUE(tmux.row_lacks(5, "ZZ")) << tmux.screen();

  // Refused pastes keep the buffer: the next stamp is 町XY again.
  expect_refused("\xF0\x9F\x98\x80", "貼り付けられない文字があります");
  std::string tall;
  for (int r = 0; r < 16; ++r) tall += "row\n";
  expect_refused(tall, "貼り付けは８０桁，１５行までです");
  tmux.right_click(8, 20);
  ASSERT_TRUE(tmux.row_has(8, "町XY")) << tmux.screen();

  tmux.click(22, 66);
  ASSERT_TRUE(tmux.row_has(18, "ファイル名を入力して下さい")) << tmux.screen();
  tmux.send_bytes("town.txt\r");
  ASSERT_TRUE(tmux.row_has(18, "保存終了")) << tmux.screen();
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.row_lacks(18, "保存終了")) << tmux.screen();
  tmux.click(22, 74);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();

  const std::string block = "\x92\xac" "XY";  // 町XY
  EXPECT_EQ(read_bytes(tmux.dir() / "town.txt"),
            map_line("\x93\xb9" "AB") + map_line("") + map_line(block, 10) +
                map_line("Z", 10) + map_line("") + map_line("") + map_line(block, 20) +
                map_line("Z", 20) + "\x1a");
}

}  // namespace
}  // namespace pk::test

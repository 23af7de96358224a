// Whole sessions in the real terminal: a map file loaded, drawn on, saved
// under a new name and the editor left; the help viewer and typed Japanese.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/map_files.h"
#include "e2e/save_session.h"
#include "e2e/tmux_session.h"

namespace pk::test {
namespace {

using e2e::map_line;
using e2e::read_bytes;
using e2e::TmuxSession;

class WorkflowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  TmuxSession tmux;
};

TEST_F(WorkflowEndToEnd, LoadDrawSaveUnderANewNameAndQuit) {
  {
    std::ofstream f(tmux.dir() / "town.txt", std::ios::binary);
    f << map_line("ABC") << '\x1a';
  }
  tmux.start("town.txt");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(2).rfind("ABC", 0) == 0; })) << tmux.screen();

  // Type a word on sheet line 3 at column 10.
  tmux.click(4, 10);
  ASSERT_TRUE(tmux.wait_for_text("文字入力モード")) << tmux.screen();
  tmux.send_bytes("XYZ\r");
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(4).find("XYZ") == 10; })) << tmux.screen();

  // セーブ offers the known name; the right button changes it.
  tmux.click(22, 66);
  ASSERT_TRUE(tmux.wait_for_text("保存ファイル名")) << tmux.screen();
  tmux.mouse(10, 40, 2, true);  // right press
  tmux.mouse(10, 40, 2, false);
  ASSERT_TRUE(tmux.wait_for_text("ファイル名を入力して下さい")) << tmux.screen();
  tmux.send_bytes("new.txt\r");
  ASSERT_TRUE(tmux.wait_for_text("保存終了")) << tmux.screen();
  tmux.click(10, 40);

  // The sheet is saved: 終　了 ends without asking.
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen().find("保存終了") == std::string::npos; }));
  tmux.click(22, 74);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("Good by ! Enjoy your life."), std::string::npos);

  EXPECT_EQ(read_bytes(tmux.dir() / "new.txt"),
            map_line("ABC") + map_line("") + map_line("XYZ", 10) + "\x1a");
  // The file it came from is as it was.
  EXPECT_EQ(read_bytes(tmux.dir() / "town.txt"), map_line("ABC") + "\x1a");
}

TEST_F(WorkflowEndToEnd, HelpOpensFromTheHelpBoxAndClosesWithEsc) {
  tmux.start("");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  tmux.click(0, 8);
  ASSERT_TRUE(tmux.wait_for_text("【ご利用にあたって】")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("ＭＩＴライセンス"), std::string::npos) << tmux.screen();
  tmux.send_key("Escape");
  ASSERT_TRUE(tmux.wait_for([&] {
    return tmux.screen().find("【ご利用にあたって】") == std::string::npos;
  })) << tmux.screen();
  EXPECT_NE(tmux.screen().find("終　了"), std::string::npos);
}

TEST_F(WorkflowEndToEnd, JapaneseTypedInCharacterInputLandsOnTheSheet) {
  tmux.start("");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  tmux.click(3, 4);
  ASSERT_TRUE(tmux.wait_for_text("文字入力モード")) << tmux.screen();
  tmux.send_bytes("地図ｶﾅ ok\r");  // as an input method sends it: UTF-8
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(3).find("地図ｶﾅ ok") != std::string::npos; }))
      << tmux.screen();
  // Save it to see the bytes the sheet holds.
  e2e::save_new_sheet_and_quit(tmux, "jp.txt");
  if (HasFatalFailure()) return;
  const std::string sjis_text = "\x92\x6e\x90\x7d\xb6\xc5 ok";  // 地図ｶﾅ ok
  EXPECT_EQ(read_bytes(tmux.dir() / "jp.txt"), map_line("") + map_line(sjis_text, 4) + "\x1a");
}

}  // namespace
}  // namespace pk::test

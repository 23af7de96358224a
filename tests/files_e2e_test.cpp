// Map files in the real terminal, as a Linux user keeps them: a map saved
// through a symbolic link reaches the file the link leads to, and a map
// named in Japanese on the command line is loaded, offered and saved back
// under that UTF-8 name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "e2e/map_files.h"
#include "e2e/tmux_session.h"

namespace pk::test {
namespace {

using e2e::map_line;
using e2e::read_bytes;
using e2e::TmuxSession;

class FilesEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  // Writes `text` at sheet line 1, column 0 by character input.
  void type_on_the_sheet(const std::string& text) {
    tmux.click(2, 0);
    ASSERT_TRUE(tmux.wait_for_text("文字入力モード")) << tmux.screen();
    tmux.send_bytes(text + "\r");
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(2).rfind(text, 0) == 0; })) << tmux.screen();
  }
  // Acknowledges 保存終了 and ends the editor.
  void finish_and_quit() {
    ASSERT_TRUE(tmux.wait_for_text("保存終了")) << tmux.screen();
    tmux.click(10, 40);
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen().find("保存終了") == std::string::npos; }));
    tmux.click(22, 74);
    ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
  }
  TmuxSession tmux;
};

TEST_F(FilesEndToEnd, ASaveThroughASymbolicLinkWritesTheFileItLeadsTo) {
  namespace fs = std::filesystem;
  fs::create_directories(tmux.dir() / "maps");
  {
    std::ofstream f(tmux.dir() / "maps" / "town.txt", std::ios::binary);
    f << map_line("OLD") << '\x1a';
  }
  ::chmod((tmux.dir() / "maps" / "town.txt").c_str(), 0600);
  fs::create_symlink("maps/town.txt", tmux.dir() / "link.txt");
  tmux.start("");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  type_on_the_sheet("NEW");
  tmux.click(22, 66);
  ASSERT_TRUE(tmux.wait_for_text("ファイル名を入力して下さい")) << tmux.screen();
  tmux.send_bytes("link.txt\r");
  finish_and_quit();

  EXPECT_TRUE(fs::is_symlink(tmux.dir() / "link.txt"));
  EXPECT_EQ(read_bytes(tmux.dir() / "maps" / "town.txt"), map_line("NEW") + "\x1a");
  EXPECT_EQ(fs::status(tmux.dir() / "maps" / "town.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(tmux.dir() / "maps"), fs::directory_iterator()),
            1);
}

TEST_F(FilesEndToEnd, AJapaneseNameIsLoadedOfferedAndSavedUnderItsOwnName) {
  {
    std::ofstream f(tmux.dir() / "町の地図.txt", std::ios::binary);
    f << map_line("") << '\x1a';
  }
  tmux.start("町の地図.txt");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  type_on_the_sheet("MAP");
  tmux.click(22, 66);
  ASSERT_TRUE(tmux.wait_for_text("保存ファイル名 町の地図.txt")) << tmux.screen();
  tmux.click(18, 40);  // Ok
  ASSERT_TRUE(tmux.wait_for_text("保存終了")) << tmux.screen();
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen().find("保存終了") == std::string::npos; }));

  // A second map, its name typed in Japanese as an input method sends it.
  tmux.click(22, 66);
  ASSERT_TRUE(tmux.wait_for_text("保存ファイル名")) << tmux.screen();
  tmux.mouse(10, 40, 2, true);  // right: change the name
  tmux.mouse(10, 40, 2, false);
  ASSERT_TRUE(tmux.wait_for_text("ファイル名を入力して下さい")) << tmux.screen();
  tmux.send_bytes("表ソフト.txt\r");
  finish_and_quit();

  EXPECT_EQ(read_bytes(tmux.dir() / "町の地図.txt"), map_line("MAP") + "\x1a");
  EXPECT_EQ(read_bytes(tmux.dir() / "表ソフト.txt"), map_line("MAP") + "\x1a");
}

}  // namespace
}  // namespace pk::test

// The external editor in the real terminal: plotkit gives the terminal to
// a small script editor, which appends a line to the map, and loads the
// map again afterwards; a refused launch opens the user's shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/map_files.h"
#include "e2e/tmux_session.h"

namespace pk::test {
namespace {

using e2e::map_line;
using e2e::read_bytes;
using e2e::TmuxSession;

// The editor: notes its arguments, shows that it runs on the terminal,
// waits for Return and appends a line to the file it was given. The
// arguments are written first, so a test that has seen the line on the
// screen finds them in the file.
constexpr const char* kEditorScript =
    "printf '%s\\n' \"$#\" \"$1\" > args.txt\n"
    "printf 'EDITOR RUNS ON %s\\n' \"$1\"\n"
    "read -r answer\n"
    "printf 'EDITED\\r\\n' >> \"$1\"\n";

class EditorLaunchEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    std::ofstream(tmux.dir() / "ed.sh") << kEditorScript;
  }
  void write_map(const std::string& name) {
    // No end mark: what the editor appends is read as the next line.
    std::ofstream(tmux.dir() / name, std::ios::binary) << map_line("ABC");
  }
  void right_click(int row, int col) {
    tmux.send_bytes(TmuxSession::report(row, col, 2, true) +
                    TmuxSession::report(row, col, 2, false));
  }
  void launch() { right_click(22, 74); }
  bool on_main_screen() {
    return tmux.display("#{alternate_on}") == "0" && tmux.display("#{mouse_any_flag}") == "0";
  }
  std::string args() { return read_bytes(tmux.dir() / "args.txt"); }
  // Waits for the reload question and answers it: left (yes) or right.
  bool answer_reload(bool yes) {
    if (!tmux.wait_for_text("ファイルを再ロードしますか？")) return false;
    if (yes) {
      tmux.click(10, 40);
    } else {
      right_click(10, 40);
    }
    return tmux.wait_for([&] { return tmux.screen().find("再ロード") == std::string::npos; });
  }

  TmuxSession tmux;
};

TEST_F(EditorLaunchEndToEnd, TheEditorRunsOnTheTerminalAndTheMapIsLoadedAgain) {
  write_map("town.txt");
  tmux.start("town.txt");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();

  launch();
  ASSERT_TRUE(tmux.wait_for_text("エディタを起動しますか？")) << tmux.screen();
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.wait_for_text("起動するエディタ名を入力して下さい")) << tmux.screen();
  tmux.send_bytes("sh ed.sh\r");
  ASSERT_TRUE(tmux.wait_for_text("EDITOR RUNS ON ./town.txt")) << tmux.screen();
  EXPECT_TRUE(on_main_screen());
  tmux.send_bytes("\r");
  ASSERT_TRUE(tmux.wait_for_text("ファイルを再ロードしますか？")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("終　了"), std::string::npos);
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(3).rfind("EDITED", 0) == 0; })) << tmux.screen();
  EXPECT_EQ(tmux.row(2).substr(0, 3), "ABC");

  // The name is kept: the second launch asks only the question. Its
  // reload is refused, so the sheet keeps one EDITED line.
  launch();
  ASSERT_TRUE(tmux.wait_for_text("エディタを起動しますか？")) << tmux.screen();
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.wait_for_text("EDITOR RUNS ON")) << tmux.screen();
  tmux.send_bytes("\r");
  ASSERT_TRUE(answer_reload(false)) << tmux.screen();
  EXPECT_EQ(tmux.row(4).substr(0, 6), "");
  EXPECT_EQ(read_bytes(tmux.dir() / "town.txt"), map_line("ABC") + "EDITED\r\nEDITED\r\n");

  // Refused: the shell, and exit comes back to the editor as it was.
  launch();
  ASSERT_TRUE(tmux.wait_for_text("エディタを起動しますか？")) << tmux.screen();
  right_click(10, 40);
  ASSERT_TRUE(tmux.wait_for([&] { return on_main_screen(); })) << tmux.screen();
  tmux.send_bytes("echo IN-THE-SHELL\r");
  ASSERT_TRUE(tmux.wait_for_text("IN-THE-SHELL")) << tmux.screen();
  tmux.send_bytes("exit\r");
  ASSERT_TRUE(answer_reload(false)) << tmux.screen();
  EXPECT_EQ(tmux.row(2).substr(0, 3), "ABC");
  EXPECT_EQ(tmux.row(3).substr(0, 6), "EDITED");
  EXPECT_NE(tmux.screen().find("終　了"), std::string::npos);

  tmux.click(22, 74);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("TTY-RESTORED"), std::string::npos);
}

// A program that leaves a scroll region, the line drawing set, insert mode
// and origin mode behind does not move or garble the editor's screen.
TEST_F(EditorLaunchEndToEnd, WhatTheShellLeftSetIsResetOnTheWayBack) {
  const auto shell = tmux.dir() / "messy.sh";
  std::ofstream(shell) << "#!/bin/sh\nprintf '\\033[5;10r\\033(0\\033[4h\\033[?6h'\n";
  std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
  write_map("town.txt");
  tmux.start("town.txt", 80, 25, "SHELL=" + e2e::shell_quote(shell.string()));
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  const std::string before = tmux.screen();
  launch();
  ASSERT_TRUE(tmux.wait_for_text("エディタを起動しますか？")) << tmux.screen();
  right_click(10, 40);  // refused: the shell, which leaves at once
  ASSERT_TRUE(answer_reload(false)) << tmux.screen();
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen() == before; })) << tmux.screen();
  tmux.click(22, 74);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
}

// A name made of shell syntax is one argument and runs nothing; Ctrl+Z and
// Ctrl+C while the editor runs reach the editor and leave plotkit running.
TEST_F(EditorLaunchEndToEnd, AFileNameOfShellSyntaxIsOneArgumentAndTheKeysGoToTheEditor) {
  const std::string name = "it's a \"map\" $(touch PWNED).txt";
  write_map(name);
  tmux.start("");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  tmux.click(22, 58);
  ASSERT_TRUE(tmux.wait_for_text("ファイル名を入力して下さい")) << tmux.screen();
  tmux.send_bytes(name + "\r");
  ASSERT_TRUE(tmux.wait_for_text("読み込み終了")) << tmux.screen();
  tmux.click(10, 40);

  launch();
  ASSERT_TRUE(tmux.wait_for_text("エディタを起動しますか？")) << tmux.screen();
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.wait_for_text("起動するエディタ名を入力して下さい")) << tmux.screen();
  tmux.send_bytes("sh ed.sh\r");
  ASSERT_TRUE(tmux.wait_for_text("EDITOR RUNS ON")) << tmux.screen();
  EXPECT_EQ(args(), "1\n./" + name + "\n");

  // Ctrl+Z stops the editor and plotkit together; fg brings both back.
  tmux.send_key("C-z");
  ASSERT_TRUE(tmux.wait_for_text("STOPPED")) << tmux.screen();
  tmux.send_bytes("\r");
  // Ctrl+C ends the editor alone.
  tmux.send_key("C-c");
  ASSERT_TRUE(answer_reload(true)) << tmux.screen();
  EXPECT_EQ(read_bytes(tmux.dir() / name), map_line("ABC"));  // the editor did not get to write
  EXPECT_FALSE(std::filesystem::exists(tmux.dir() / "PWNED"));
  EXPECT_EQ(tmux.row(2).substr(0, 3), "ABC");

  tmux.click(22, 74);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
}

}  // namespace
}  // namespace pk::test

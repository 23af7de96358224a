// Nothing lost in the real terminal: after an edit, kill -9 (once the copy
// had its pause), SIGHUP, SIGTERM and a closed terminal each leave a copy in
// recovery/ that opens into the same sheet, and the next start names it in
// a box over its screen and again in the shell after it; a normal end
// leaves none.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "e2e/map_files.h"
#include "e2e/tmux_session.h"

namespace pk::test {
namespace {

namespace fs = std::filesystem;
using e2e::map_line;
using e2e::read_bytes;
using e2e::TmuxSession;

constexpr const char* kClosingLine = "Return or a click closes this box.";

class RecoveryEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  fs::path recovery_dir() { return tmux.dir() / "home" / "recovery"; }
  std::vector<fs::path> copies() {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(recovery_dir(), ec))
      if (e.path().extension() == ".txt") out.push_back(e.path());
    return out;
  }
  // Starts plotkit and types a line on sheet line 3 from column 10.
  void edit() {
    tmux.start("");
    ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
    tmux.click(4, 10);
    ASSERT_TRUE(tmux.wait_for_text("文字入力モード")) << tmux.screen();
    tmux.send_bytes("KEEP ME\r");
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(4).find("KEEP ME") == 10; })) << tmux.screen();
  }
  const std::string kSheet = map_line("") + map_line("") + map_line("KEEP ME", 10) + "\x1a";
  TmuxSession tmux;
};

TEST_F(RecoveryEndToEnd, EachUnchosenEndLeavesACopyThatOpensIntoTheSameSheet) {
  const struct {
    const char* name;
    bool pause_first;  // wait for the copy a pause writes before the end
    std::function<void(TmuxSession&)> end;
  } cases[] = {
      {"kill -9 after a pause", true, [](TmuxSession& t) { t.signal_program(SIGKILL); }},
      {"SIGHUP", false, [](TmuxSession& t) { t.signal_program(SIGHUP); }},
      {"SIGTERM", false, [](TmuxSession& t) { t.signal_program(SIGTERM); }},
      {"closed terminal", false, [](TmuxSession& t) { t.close_terminal(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(recovery_dir(), ec);
    edit();
    if (c.pause_first) {
      ASSERT_TRUE(tmux.wait_for([&] { return copies().size() == 1; }));
    }
    const int pid = std::atoi(tmux.plotkit_pid().c_str());
    ASSERT_GT(pid, 0);
    c.end(tmux);
    ASSERT_TRUE(tmux.wait_for([&] {
      return copies().size() == 1 && read_bytes(copies()[0]) == kSheet;
    })) << copies().size();
    EXPECT_TRUE(tmux.wait_for([&] { return ::kill(pid, 0) != 0; })) << "still running";
    tmux.close_terminal();

    // The next start names the copy; opened, it is the same sheet.
    const fs::path copy = copies()[0];
    tmux.start(copy.string());
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(4).find("KEEP ME") == 10; }, 20000))
        << tmux.screen();
    // The box that names the copy stands first; Return closes it.
    ASSERT_TRUE(tmux.wait_for_text(kClosingLine)) << tmux.screen();
    tmux.send_bytes("\r");
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen().find(kClosingLine) == std::string::npos; }))
        << tmux.screen();
    tmux.send_bytes("\x1b");  // ESC before any click ends it; the sheet is unedited
    ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("unsaved edits of an earlier run are kept in"), std::string::npos)
        << tmux.screen();
    EXPECT_EQ(read_bytes(copy), kSheet);
    tmux.close_terminal();
  }
}

// Without PLOTKIT_HOME a copy is state: it goes under ~/.local/state, not
// beside the settings in ~/.local/share.
TEST_F(RecoveryEndToEnd, WithoutPlotkitHomeTheCopyGoesToTheStateFolder) {
  const fs::path user = tmux.dir() / "user";
  tmux.start("", 80, 25,
             "HOME=" + e2e::shell_quote(user.string()) +
                 " PLOTKIT_HOME= XDG_DATA_HOME= XDG_STATE_HOME=");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  tmux.click(4, 10);
  ASSERT_TRUE(tmux.wait_for_text("文字入力モード")) << tmux.screen();
  tmux.send_bytes("KEEP ME\r");
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(4).find("KEEP ME") == 10; })) << tmux.screen();
  tmux.signal_program(SIGTERM);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=")) << tmux.screen();
  std::vector<fs::path> kept;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(user / ".local/state/plotkit/recovery", ec))
    if (e.path().extension() == ".txt") kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u) << tmux.screen();
  EXPECT_EQ(read_bytes(kept[0]), kSheet);
  EXPECT_FALSE(fs::exists(user / ".local/share/plotkit/recovery"));
  EXPECT_TRUE(fs::is_directory(user / ".local/share/plotkit"));
}

// A start that finds a kept copy says so inside its screen, where the
// user looks, and the editor waits for the box; after the end the shell
// holds the same line, whole, under the farewell.
TEST_F(RecoveryEndToEnd, AKeptCopyIsNamedInABoxAndAgainInTheShellAfterTheEnd) {
  const fs::path copy = recovery_dir() / "town-20261220-201500-4242.txt";
  fs::create_directories(recovery_dir());
  fs::permissions(recovery_dir(), fs::perms::owner_all);
  std::ofstream(copy, std::ios::binary) << kSheet;
  tmux.start("");
  ASSERT_TRUE(tmux.wait_for_text(kClosingLine)) << tmux.screen();
  const std::string screen = tmux.screen();
  EXPECT_NE(screen.find("Unsaved edits of an earlier run are kept in"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find(copy.filename().string()), std::string::npos) << screen;
  // A click on 終　了 answers the box, not the editor.
  tmux.click(22, 74);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen().find(kClosingLine) == std::string::npos; }))
      << tmux.screen();
  EXPECT_EQ(tmux.screen().find("EXIT="), std::string::npos) << "the click ended the editor";
  tmux.click(22, 74);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
  const std::string shell = tmux.command("capture-pane -p -J -t e2e");
  const size_t said = shell.find("plotkit: unsaved edits of an earlier run are kept in " +
                                 copy.string() + " (open it with: plotkit ");
  EXPECT_NE(said, std::string::npos) << shell;
  EXPECT_GT(said, shell.find("Good by")) << "said before the farewell:\n" << shell;
  EXPECT_TRUE(fs::exists(copy)) << "the copy is the user's to open";
}

TEST_F(RecoveryEndToEnd, ANormalEndLeavesNone) {
  edit();
  ASSERT_TRUE(tmux.wait_for([&] { return copies().size() == 1; }));
  tmux.click(22, 74);
  ASSERT_TRUE(tmux.wait_for_text("ファイルを保存しますか？")) << tmux.screen();
  tmux.mouse(10, 40, 2, true);  // no
  tmux.mouse(10, 40, 2, false);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
  EXPECT_TRUE(copies().empty());
}

}  // namespace
}  // namespace pk::test

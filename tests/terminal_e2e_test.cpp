// The real plotkit in tmux, driven with the bytes a terminal sends: these
// prove that the terminal host works end to end.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/map_files.h"
#include "e2e/pty_run.h"
#include "e2e/tmux_session.h"
#include "rig.h"

namespace pk::test {
namespace {

using e2e::TmuxSession;

// A headless screen row as the terminal shows it: the arrows, whose width
// terminals disagree on, are followed by a blank cell of their own.
std::string as_terminal_shows(std::string row) {
  for (const char* arrow : {"↑", "↓"}) {
    for (size_t at = row.find(arrow); at != std::string::npos; at = row.find(arrow, at + 4))
      row.insert(at + 3, " ");
  }
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

class TerminalEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  bool start(const std::string& args = "") {
    tmux.start(args);
    return tmux.wait_for_text("終　了");
  }
  TmuxSession tmux;
};

TEST_F(TerminalEndToEnd, FrameShowsEveryLabelAtItsColumnAndThePointerDrivesIt) {
  ASSERT_TRUE(start()) << tmux.screen();
  Rig rig;
  rig.start();
  for (int r = 1; r < 25; ++r)
    EXPECT_EQ(tmux.row(r), as_terminal_shows(rig.screen_row(r))) << "row " << r;
  // Row 0 ends with the logo, drawn from the graphics: the text before it.
  const std::string title = as_terminal_shows(rig.screen_row(0));
  EXPECT_EQ(tmux.row(0).rfind(title, 0), 0u) << tmux.row(0) << " / " << title;

  // The line number follows the pointer over the edit window.
  rig.move(5, 20);
  const std::string expected = as_terminal_shows(rig.screen_text(0, 0, 6));
  tmux.move(5, 20);
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.row(0).rfind(expected, 0) == 0; }))
      << tmux.row(0) << " / " << expected;
}

// A map whose lines all differ, so a window shown one line off cannot pass.
std::string numbered_map() {
  std::string map;
  for (int line = 1; line <= 40; ++line) {
    std::string text = "line " + std::to_string(line) + " " + std::string(line, '#');
    text.resize(78, ' ');
    map += text + "\r\n";
  }
  return map + "\x1a";
}

TEST_F(TerminalEndToEnd, ArrowsScrollTheWindowAndTheTerminalShowsEveryLine) {
  Rig::write_file((tmux.dir() / "lines.txt").string(), numbered_map());
  ASSERT_TRUE(start("lines.txt")) << tmux.screen();
  Rig rig;
  Rig::write_file(rig.data_path("lines.txt"), numbered_map());
  rig.start({"lines.txt"});
  // ↓ (row 18) three times, then ↑ (row 0): the window moves a line at a time.
  struct Step {
    int row;
    const char* first_line;
  };
  for (Step arrow :
       {Step{18, "line 2 "}, Step{18, "line 3 "}, Step{18, "line 4 "}, Step{0, "line 3 "}}) {
    rig.click(arrow.row, 0);
    rig.move(5, 20);
    tmux.click(arrow.row, 0);
    tmux.move(5, 20);
    ASSERT_EQ(rig.screen_text(2, 0, 7), arrow.first_line);
    const std::string number = as_terminal_shows(rig.screen_text(0, 0, 6));
    EXPECT_TRUE(tmux.wait_for([&] { return tmux.row(0).rfind(number, 0) == 0; }))
        << "after the arrow at row " << arrow.row << ": " << tmux.row(0) << " / " << number;
    EXPECT_TRUE(tmux.wait_for([&] { return tmux.row(2).rfind(arrow.first_line, 0) == 0; }))
        << tmux.screen();
    for (int r = 2; r <= 16; ++r)
      EXPECT_EQ(tmux.row(r), as_terminal_shows(rig.screen_row(r))) << "row " << r;
  }
}

// The wheel over the sheet: a line a notch, as the arrows move it.
TEST_F(TerminalEndToEnd, TheWheelScrollsTheWindowALineANotch) {
  Rig::write_file((tmux.dir() / "lines.txt").string(), numbered_map());
  ASSERT_TRUE(start("lines.txt")) << tmux.screen();
  tmux.move(5, 20);
  struct Notches {
    int code, count;
    const char* first_line;
  };
  for (Notches n : {Notches{65, 3, "line 4 "}, Notches{64, 1, "line 3 "}}) {
    std::string reports;
    for (int i = 0; i < n.count; ++i) reports += TmuxSession::report(5, 20, n.code, true);
    tmux.send_bytes(reports);
    EXPECT_TRUE(tmux.wait_for([&] { return tmux.row(2).rfind(n.first_line, 0) == 0; }))
        << n.count << " notches of " << n.code << ":\n"
        << tmux.screen();
  }
}

TEST_F(TerminalEndToEnd, EscEndsTheProgramAndGivesTheShellBack) {
  ASSERT_TRUE(start()) << tmux.screen();
  tmux.send_bytes("\x1b");
  ASSERT_TRUE(tmux.wait_for_text("EXIT=")) << tmux.screen();
  const std::string screen = tmux.screen();
  EXPECT_NE(screen.find("          Good by ! Enjoy your life.\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("TTY-RESTORED"), std::string::npos) << screen;
  EXPECT_NE(screen.find("EXIT=0"), std::string::npos) << screen;
  EXPECT_EQ(tmux.display("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}"),
            "0 0 0 1");
}

TEST_F(TerminalEndToEnd, SignalsGiveTheTerminalBack) {
  struct Case {
    const char* name;
    int signal;  // 0: Ctrl+C typed
    const char* status;
  };
  for (const Case& c : {Case{"Ctrl+C", 0, "EXIT=130"}, Case{"SIGTERM", SIGTERM, "EXIT=143"},
                        Case{"SIGHUP", SIGHUP, "EXIT=129"}}) {
    TmuxSession session;
    session.start("");
    ASSERT_TRUE(session.wait_for_text("終　了")) << c.name;
    if (c.signal) {
      ::kill(std::stoi(session.plotkit_pid()), c.signal);
    } else {
      session.send_key("C-c");
    }
    ASSERT_TRUE(session.wait_for_text("EXIT=")) << c.name << "\n" << session.screen();
    EXPECT_NE(session.screen().find(c.status), std::string::npos) << c.name << "\n"
                                                                  << session.screen();
    EXPECT_NE(session.screen().find("TTY-RESTORED"), std::string::npos) << c.name;
    EXPECT_EQ(session.display("#{alternate_on} #{mouse_any_flag}"), "0 0") << c.name;
  }
}

// Every other signal that would end the program gives the terminal back
// too (the main screen, no mouse reporting, the cursor shown) and keeps the
// edits in a recovery copy.
TEST_F(TerminalEndToEnd, EveryEndingSignalGivesTheTerminalBackAndKeepsTheEdits) {
  for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS, SIGTRAP}) {
    SCOPED_TRACE(sigabbrev_np(sig));
    TmuxSession session;
    session.start("");
    ASSERT_TRUE(session.wait_for_text("終　了")) << session.screen();
    session.click(4, 10);
    ASSERT_TRUE(session.wait_for_text("文字入力モード")) << session.screen();
    session.send_bytes("KEPT\r");
    ASSERT_TRUE(session.wait_for([&] { return session.row(4).find("KEPT") == 10; }));
    session.signal_program(sig);
    ASSERT_TRUE(session.wait_for_text("EXIT=")) << session.screen();
    EXPECT_NE(session.screen().find("EXIT=" + std::to_string(128 + sig)), std::string::npos)
        << session.screen();
    EXPECT_NE(session.screen().find("TTY-RESTORED"), std::string::npos);
    EXPECT_EQ(session.display("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "0 0 1");
    std::vector<std::filesystem::path> copies;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(session.dir() / "home/recovery", ec))
      copies.push_back(e.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(e2e::read_bytes(copies[0]).find("KEPT"), std::string::npos);
  }
}

// Under a file size limit below the map's size the save's write fails (the
// limit's signal would end the program mid-save): the save says so, the
// map on disk stays as it was and the editor goes on.
TEST_F(TerminalEndToEnd, ASavePastTheFileSizeLimitFailsAndTheEditorGoesOn) {
  std::string map;
  for (int line = 1; line <= 57; ++line) map += e2e::map_line(std::string(70, 'x') + std::to_string(line));
  map += "\x1a";
  const auto path = tmux.dir() / "big.txt";
  {
    std::ofstream(path, std::ios::binary) << map;
  }
  ASSERT_GT(map.size(), 4096u);
  tmux.start(e2e::shell_quote(path.string()), 80, 25, "ulimit -f 4;");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  tmux.click(22, 66);  // セーブ: the loaded map's name is offered
  ASSERT_TRUE(tmux.wait_for_text("Ｏｋ：左クリック")) << tmux.screen();
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.wait_for_text("マウスをクリックして下さい")) << tmux.screen();
  EXPECT_EQ(tmux.screen().find("保存終了"), std::string::npos) << tmux.screen();
  EXPECT_EQ(tmux.screen().find("EXIT="), std::string::npos) << tmux.screen();
  tmux.click(10, 40);  // the message read: the name is offered again
  ASSERT_TRUE(tmux.wait_for_text("Ｏｋ：左クリック")) << tmux.screen();
  EXPECT_EQ(e2e::read_bytes(path), map);
}

TEST_F(TerminalEndToEnd, SuspendGivesTheTerminalBackAndResumeRedraws) {
  ASSERT_TRUE(start()) << tmux.screen();
  // Ctrl+Z is the editor's undo; a stop signal from elsewhere still suspends.
  tmux.send_key("C-z");
  tmux.move(9, 20);  // still running: the line number follows the pointer
  ASSERT_TRUE(tmux.wait_for_text("08行")) << tmux.screen();
  EXPECT_EQ(tmux.screen().find("STOPPED"), std::string::npos);
  tmux.signal_program(SIGTSTP);
  ASSERT_TRUE(tmux.wait_for_text("STOPPED")) << tmux.screen();
  EXPECT_EQ(tmux.display("#{alternate_on} #{mouse_any_flag}"), "0 0");
  tmux.send_key("Enter");  // the shell brings it back with fg
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  EXPECT_EQ(tmux.display("#{alternate_on} #{mouse_any_flag}"), "1 1");
  tmux.send_bytes("\x1b");
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("TTY-RESTORED"), std::string::npos);
}

TEST_F(TerminalEndToEnd, SmallTerminalWaitsForAResize) {
  tmux.start("", 60, 20);
  ASSERT_TRUE(tmux.wait_for_text("80 x 25")) << tmux.screen();
  tmux.resize(80, 25);
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  tmux.resize(100, 30);  // larger: the screen stays at the top left
  tmux.move(5, 20);
  EXPECT_TRUE(tmux.wait_for([&] { return tmux.row(22).find("終　了") != std::string::npos; }));
}

// Any key goes on from the first page, ESC, the arrows and the function
// keys included; the shell then says how to force the mouse.
TEST_F(TerminalEndToEnd, WithoutAMouseTheMessageStaysInTheShell) {
  for (const char* key : {"Space", "Escape", "Up", "F5"}) {
    TmuxSession session;
    session.start("--no-mouse");
    // The first page waits for a key; the second stays in the shell.
    ASSERT_TRUE(session.wait_for_text("何かキーを押して下さい！")) << key << session.screen();
    EXPECT_NE(session.screen().find("マウスが使用出来ません！！！"), std::string::npos)
        << session.screen();
    session.send_key(key);
    ASSERT_TRUE(session.wait_for_text("EXIT=")) << key << "\n" << session.screen();
    const std::string screen = session.screen();
    // tmux draws ● and ※ one cell wide: the blank after each keeps the rest
    // of the row in the columns the editor gave it.
    EXPECT_NE(screen.find("　　● マイクロソフト・マウスドライバ MOUSE.COM"), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("　　※ フリーソフトウエア"), std::string::npos) << screen;
    EXPECT_NE(screen.find("start it with --mouse"), std::string::npos) << screen;
    EXPECT_NE(screen.find("EXIT=1"), std::string::npos) << key;  // it could not run
    EXPECT_NE(screen.find("TTY-RESTORED"), std::string::npos) << key;
  }
}

// tmux passes on a key in the kitty form without ever having agreed to the
// protocol, and sends no release: ESC must still close the help page.
TEST_F(TerminalEndToEnd, AKittyFormKeyFromTmuxIsATap) {
  ASSERT_TRUE(start()) << tmux.screen();
  tmux.click(0, 8);
  ASSERT_TRUE(tmux.wait_for_text("ＨＥＬＰ！")) << tmux.screen();
  tmux.send_bytes("\x1b[27;1:1u");
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen().find("ＨＥＬＰ！") == std::string::npos; }))
      << tmux.screen();
  tmux.click(22, 72);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("EXIT=0"), std::string::npos) << tmux.screen();
}

using e2e::PtyRun;

PtyRun run_in_pty(const std::vector<std::pair<std::string, std::string>>& env,
                  const std::string& keys_after, const std::string& wait_for) {
  return e2e::run_in_pty(env, e2e::type_after(wait_for, keys_after));
}

TEST(TerminalPlain, TermDumbGetsNoEscapeSequence) {
  const PtyRun run =
      run_in_pty({{"TERM", "dumb"}, {"LC_ALL", "C.UTF-8"}}, " ", "何かキーを押して下さい！");
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("マイクロソフト・マウスドライバ"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("start it with --mouse"), std::string::npos) << run.output;
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1);  // it could not run
}

TEST(TerminalPlain, ALocaleThatCannotShowJapaneseIsRefused) {
  for (const char* locale : {"C", "POSIX"}) {
    const PtyRun run = run_in_pty({{"TERM", "xterm-256color"}, {"LC_ALL", locale}}, "", "");
    EXPECT_NE(run.output.find("cannot show Japanese"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\x1b[?1049h"), std::string::npos) << "the screen was taken";
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << locale;
  }
}

}  // namespace
}  // namespace pk::test

// The filer in the real terminal: the cursor keys and Return as the
// terminal reports them move the bar and load the chosen map.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "e2e/map_files.h"
#include "e2e/tmux_session.h"

namespace pk::test {
namespace {

using e2e::map_line;

// ロード from the start-up screen with `pattern` typed: the filer's box.
::testing::AssertionResult open_filer(e2e::TmuxSession& tmux, const std::string& pattern) {
  if (!tmux.wait_for_text("終　了")) return ::testing::AssertionFailure() << tmux.screen();
  tmux.click(22, 58);
  if (!tmux.wait_for_text("ファイル名を入力して下さい"))
    return ::testing::AssertionFailure() << tmux.screen();
  tmux.send_bytes(pattern + "\r");
  if (!tmux.wait_for_text("ファイル選択")) return ::testing::AssertionFailure() << tmux.screen();
  return ::testing::AssertionSuccess();
}

TEST(FilerEndToEnd, TheCursorKeysChooseAndReturnLoads) {
  if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  e2e::TmuxSession tmux;
  for (const char* name : {"a.txt", "b.txt", "c.txt"})
    std::ofstream(tmux.dir() / name, std::ios::binary) << map_line(std::string("MAP ") + name);
  tmux.start("");
  ASSERT_TRUE(open_filer(tmux, "*.txt"));
  ASSERT_TRUE(tmux.wait_for_text("c       .txt")) << tmux.screen();
  // Each key acts once it is let go; the line under the box names the file
  // under the bar.
  const auto bar_on = [&](const std::string& name) {
    return tmux.wait_for([&] { return tmux.row(15).find(name) == 21; });
  };
  ASSERT_TRUE(bar_on("a.txt")) << tmux.screen();
  for (const auto& [key, name] :
       {std::pair{"Down", "b.txt"}, std::pair{"Down", "c.txt"}, std::pair{"Up", "b.txt"}}) {
    // A hand's pace: a key that comes again sooner is the terminal
    // repeating it while it is held.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    tmux.send_key(key);
    ASSERT_TRUE(bar_on(name)) << key << "\n" << tmux.screen();
  }
  tmux.send_key("Enter");
  ASSERT_TRUE(tmux.wait_for_text("読み込み終了")) << tmux.screen();
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(2).rfind("MAP b.txt", 0) == 0; }))
      << tmux.screen();

  // ESC goes back to the name entry; Return alone ends the load.
  tmux.click(22, 58);
  ASSERT_TRUE(tmux.wait_for_text("ファイル名を入力して下さい")) << tmux.screen();
  tmux.send_bytes("*.txt\r");
  ASSERT_TRUE(tmux.wait_for_text("ファイル選択")) << tmux.screen();
  tmux.send_key("Escape");
  ASSERT_TRUE(tmux.wait_for_text("ファイル名を入力して下さい")) << tmux.screen();
  tmux.send_bytes("\r");
  ASSERT_TRUE(tmux.wait_for([&] {
    return tmux.screen().find("ファイル名を入力して下さい") == std::string::npos &&
           tmux.row(2).rfind("MAP b.txt", 0) == 0;
  })) << tmux.screen();
  tmux.click(22, 74);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
}

// A drive letter that $PLOTKIT_DRIVES maps: the chosen name goes behind
// the pattern's drive and directory.
TEST(FilerEndToEnd, APatternOnAMappedDrive) {
  if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  e2e::TmuxSession tmux;
  std::filesystem::create_directories(tmux.dir() / "dos" / "maps");
  std::ofstream(tmux.dir() / "dos" / "maps" / "MAP.TXT", std::ios::binary) << map_line("ON A");
  std::ofstream(tmux.dir() / "dos" / "maps" / "ZZZ.TXT", std::ios::binary) << map_line("ZZZ");
  tmux.start("", 80, 25, "PLOTKIT_DRIVES=A=" + e2e::shell_quote((tmux.dir() / "dos").string()));
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  tmux.click(22, 58);
  ASSERT_TRUE(tmux.wait_for_text("ファイル名を入力して下さい")) << tmux.screen();
  tmux.send_bytes("a:\\maps\\*.txt\r");
  ASSERT_TRUE(tmux.wait_for_text("MAP     .TXT")) << tmux.screen();
  // Each key acts once let go: the line under the box follows the bar.
  tmux.send_key("Down");
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(15).find("ZZZ.TXT") == 21; })) << tmux.screen();
  tmux.send_key("Up");
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(15).find("MAP.TXT") == 21; })) << tmux.screen();
  tmux.send_key("Enter");
  ASSERT_TRUE(tmux.wait_for_text("読み込み終了")) << tmux.screen();
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(2).rfind("ON A", 0) == 0; })) << tmux.screen();
  // The save offers the name the filer made.
  tmux.click(22, 66);
  ASSERT_TRUE(tmux.wait_for_text("保存ファイル名 a:\\maps\\MAP.TXT")) << tmux.screen();
}


using Clock = std::chrono::steady_clock;

// ↓ as the terminal sends it, `count` times: the first at once, the second
// `first_gap_ms` later, the rest `gap_ms` apart.
void send_downs(e2e::TmuxSession::Stream& keys, int count, int first_gap_ms, int gap_ms) {
  auto at = Clock::now();
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_until(at);
    keys.send_bytes("\x1b[B");
    at += std::chrono::milliseconds(i == 0 ? first_gap_ms : gap_ms);
  }
}

// The terminal reports no key releases: five ↓ presses 100 ms apart move
// the bar five entries, a second of its auto-repeat of a held ↓ once.
TEST(FilerEndToEnd, EveryPressMovesTheBarAndAHeldKeyMovesItOnce) {
  if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  e2e::TmuxSession tmux;
  for (int i = 10; i < 22; ++i)
    std::ofstream(tmux.dir() / ("f" + std::to_string(i) + ".txt"), std::ios::binary)
        << map_line("MAP") << "\x1a";
  tmux.start("");
  ASSERT_TRUE(open_filer(tmux, "*.txt"));
  // The line under the box names the file under the bar.
  const auto bar_on = [&](const std::string& name) {
    return tmux.wait_for([&] { return tmux.row(15).find(name) == 21; });
  };
  ASSERT_TRUE(bar_on("f10.txt")) << tmux.screen();

  e2e::TmuxSession::Stream keys = tmux.stream();
  // Five presses 100 ms apart; each waits until the editor has shown the
  // one before and goes 100 ms after that, as a busy machine could
  // otherwise read the one before late and the next on time, two taps
  // closer than a hand makes them, and the terminal says nothing of when
  // each came.
  for (int i = 11; i <= 15; ++i) {
    keys.send_bytes("\x1b[B");
    ASSERT_TRUE(bar_on("f" + std::to_string(i) + ".txt")) << tmux.screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  // Held for a second: the press, the terminal's delay, then its repeats.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  send_downs(keys, 16, 500, 33);
  ASSERT_TRUE(bar_on("f16.txt")) << tmux.screen();
  // ↑ after it goes back one: nothing more of the held key came after.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  keys.send_bytes("\x1b[A");
  EXPECT_TRUE(bar_on("f15.txt")) << tmux.screen();
}

}  // namespace
}  // namespace pk::test

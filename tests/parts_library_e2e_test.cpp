// 登録 in the real terminal with clicks a hand makes: the click on 登録 is
// still down when the start point is asked for, and must not be taken for it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/map_files.h"
#include "e2e/tmux_session.h"

namespace pk::test {
namespace {

using e2e::TmuxSession;

// A left click held for `hold_ms`, as a hand makes it.
void click_held(TmuxSession& tmux, int row, int col, int hold_ms) {
  tmux.mouse(row, col, 0, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
  tmux.mouse(row, col, 0, false);
}

TEST(PartsLibraryEndToEnd, AddPartOpenedWithAHandsClickStoresTheRangeClicked) {
  if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  tmux.start("");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  // The palette editor (a right click on サブメニュー), then its parts menu.
  tmux.send_bytes(TmuxSession::report(22, 46, 2, true) + TmuxSession::report(22, 46, 2, false));
  ASSERT_TRUE(tmux.wait_for_text("ユーザーパーツ機能")) << tmux.screen();
  tmux.click(24, 15);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(18).find("登録") != std::string::npos; }))
      << tmux.screen();
  const auto parts = tmux.dir() / "home" / "plotkit.prt";
  size_t records = 0;
  for (int hold_ms : {50, 100, 150}) {
    SCOPED_TRACE(hold_ms);
    click_held(tmux, 18, 50, hold_ms);  // 登録
    ASSERT_TRUE(tmux.wait_for_text("始点を選択して下さい")) << tmux.screen();
    click_held(tmux, 5, 10, 100);
    ASSERT_TRUE(tmux.wait_for_text("終点を選択して下さい")) << tmux.screen();
    click_held(tmux, 5, 11, 100);
    ++records;
    ASSERT_TRUE(tmux.wait_for([&] { return e2e::read_bytes(parts).size() == records * 2404; }))
        << tmux.screen();
    // Width 2, height 1.
    EXPECT_EQ(e2e::read_bytes(parts).substr((records - 1) * 2404, 4),
              std::string("\x02\x00\x01\x00", 4));
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(24).find("始点") == std::string::npos; }))
        << tmux.screen();
  }
}

}  // namespace
}  // namespace pk::test

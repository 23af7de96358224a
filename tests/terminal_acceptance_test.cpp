// Sessions a map maker runs in a real terminal (tmux), checked against the
// same session on the headless host.
#include <gtest/gtest.h>

#include "e2e/tmux_session.h"
#include "rig.h"

namespace pk::test {
namespace {

using e2e::TmuxSession;

class TerminalAcceptance : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  TmuxSession tmux;
};

// The lock's last read finds the buttons up and nothing new; the editor then
// clears the prompt and goes back to the main loop. The terminal must show
// that at once, not when the next key or mouse report happens to arrive.
TEST_F(TerminalAcceptance, ALockTakenWithAClickClearsItsPromptWithoutFurtherInput) {
  tmux.start("");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  Rig rig;
  rig.start();
  rig.click(0, 12);  // Free -> V-Lock
  rig.click(0, 12);  // V-Lock -> H-Lock
  tmux.click(0, 12);
  ASSERT_TRUE(tmux.wait_for_text("固定させたい垂直位置")) << tmux.screen();
  tmux.click(0, 12);
  ASSERT_TRUE(tmux.wait_for_text("固定させたい水平位置")) << tmux.screen();

  rig.click(3, 11);
  rig.wait_ms(200);  // the headless host hands back at the lock's last read
  ASSERT_EQ(rig.screen_text(18, 19, 10), std::string(10, ' '));
  tmux.click(3, 11);
  EXPECT_TRUE(tmux.wait_for(
      [&] { return tmux.screen().find("固定させたい") == std::string::npos; }, 3000))
      << tmux.screen();
  EXPECT_EQ(tmux.row(24), "");
  EXPECT_EQ(tmux.row(18), "↓");
}

}  // namespace
}  // namespace pk::test

// The background colour, the ruled lines and the layout view as the real
// plotkit shows them in tmux, read back with their colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/settings.h"
#include "e2e/tmux_session.h"
#include "rig.h"
#include "terminal_support.h"

namespace pk::test {
namespace {

using e2e::TmuxSession;

// 24-bit colour of palette levels, as the terminal is sent them.
std::string rgb_of(int green, int red, int blue) {
  return "2;" + std::to_string(red * 17) + ";" + std::to_string(green * 17) + ";" +
         std::to_string(blue * 17);
}

const std::string kDefaultBackground = rgb_of(7, 7, 10);

// A map with text on sheet line 3 (screen row 4).
std::string text_map() {
  std::string line = "Hello";
  line.resize(78, ' ');
  return std::string(78, ' ') + "\r\n" + std::string(78, ' ') + "\r\n" + line + "\r\n\x1a";
}

class ColourEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
  bool start(const std::string& args = "") {
    tmux.start(args, 80, 25, "COLORTERM=truecolor");
    return tmux.wait_for_text("終　了");
  }
  // The pane as a person sees it: every cell with its colours.
  FakeTerminal shown() {
    std::string text = tmux.capture_with_colours(), fed;
    for (char c : text) fed += c == '\n' ? std::string("\r\n") : std::string(1, c);
    FakeTerminal t;
    t.feed(fed);
    return t;
  }
  // Waits until the cell's background is `bg`.
  bool wait_for_bg(int row, int col, const std::string& bg) {
    return tmux.wait_for([&] { return shown().at(row, col).bg == bg; });
  }
  std::string info_path() const { return (tmux.dir() / "home" / "plotkit.usr").string(); }

  TmuxSession tmux;
};

// The defaults at start: palette entry 0 (7, 7, 10) behind blank cells and
// behind text, the grid's dots in the red plane's colour.
TEST_F(ColourEndToEnd, DefaultBackgroundAndRedGridAtStart) {
  Rig::write_file((tmux.dir() / "map.txt").string(), text_map());
  ASSERT_TRUE(start("map.txt")) << tmux.screen();
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(4).rfind("Hello", 0) == 0; })) << tmux.screen();
  ASSERT_TRUE(wait_for_bg(6, 3, kDefaultBackground)) << shown().at(6, 3).bg;
  const FakeTerminal t = shown();
  EXPECT_EQ(t.at(4, 1).ch, "e");
  EXPECT_EQ(t.at(4, 1).bg, kDefaultBackground) << "behind text";
  // Row 2 holds a dashed line, column 0 a dotted one: braille in red.
  const ShownCell& grid = t.at(2, 0);
  EXPECT_NE(grid.ch.find("\xE2"), std::string::npos) << grid.ch;
  EXPECT_EQ(grid.fg, rgb_of(0, 7, 0));
  EXPECT_EQ(grid.bg, kDefaultBackground);
}

// Levels and plane from the info file come back at the next start.
TEST_F(ColourEndToEnd, SettingsFromTheInfoFileShowAtStart) {
  SettingsBlock block = default_settings();
  block.bytes[SettingsBlock::kBackGreen] = 2;
  block.bytes[SettingsBlock::kBackRed] = 4;
  block.bytes[SettingsBlock::kBackBlue] = 15;
  block.set_rule_plane(kPlaneGreen);
  std::filesystem::create_directories(tmux.dir() / "home");
  Rig::write_file(info_path(), std::string(block.bytes.begin(), block.bytes.end()));
  ASSERT_TRUE(start()) << tmux.screen();
  ASSERT_TRUE(wait_for_bg(6, 3, rgb_of(2, 4, 15))) << shown().at(6, 3).bg;
  EXPECT_EQ(shown().at(2, 0).fg, rgb_of(7, 0, 0)) << "the grid in the green plane";
}

}  // namespace
}  // namespace pk::test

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

// A map file of these lines (1 up), each filled to 78 bytes.
std::string map_of(const std::vector<std::string>& lines) {
  std::string map;
  for (std::string line : lines) {
    line.resize(78, ' ');
    map += line + "\r\n";
  }
  return map + "\x1a";
}

// Text on sheet line 3 (screen row 4).
std::string text_map() { return map_of({"", "", "Hello"}); }

// A house at the top left, "WXYZ" where the layout view's image goes, and
// a road across line 30.
std::string town_map() {
  std::vector<std::string> lines(30);
  lines[0] = "+------+";
  lines[1] = "|      |";
  lines[2] = "+------+";
  lines[4] = std::string(70, ' ') + "WXYZ";
  lines[29] = std::string(78, '=');
  return map_of(lines);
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
  void right_click(int row, int col) {
    tmux.send_bytes(TmuxSession::report(row, col, 2, true) +
                    TmuxSession::report(row, col, 2, false));
  }
  // The sub-menu, then its 色変更 entry.
  bool open_colour_panel() {
    tmux.click(22, 45);
    if (!tmux.wait_for([&] { return tmux.row(24).find("色変更") != std::string::npos; }))
      return false;
    tmux.click(24, 4);
    return tmux.wait_for([&] { return tmux.row(18).find("緑色") != std::string::npos; });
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

// NO_COLOR set and not empty: the terminal's own colours in every cell,
// Help and Free in reverse video; set but empty, it asks for nothing.
TEST_F(ColourEndToEnd, NoColorDrawsInTheTerminalsColoursWithHighlightsReversed) {
  struct Case {
    const char* env;
    bool colours;
  };
  for (const Case c : {Case{"NO_COLOR=1", false}, Case{"NO_COLOR=", true}}) {
    SCOPED_TRACE(c.env);
    TmuxSession session;
    session.start("", 80, 25, std::string("COLORTERM=truecolor ") + c.env);
    ASSERT_TRUE(session.wait_for_text("終　了")) << session.screen();
    std::string text = session.capture_with_colours(), fed;
    for (char ch : text) fed += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    FakeTerminal t;
    t.feed(fed);
    EXPECT_EQ(t.at(6, 3).bg.empty(), !c.colours) << "a blank of the sheet: " << t.at(6, 3).bg;
    EXPECT_EQ(t.at(0, 8).bg.empty(), !c.colours) << "Help: " << t.at(0, 8).bg;
    EXPECT_EQ(t.at(0, 8).reverse, !c.colours) << "Help";
    EXPECT_EQ(t.at(0, 14).reverse, !c.colours) << "Free";
    EXPECT_FALSE(t.at(4, 20).reverse) << "the sheet";
    if (!c.colours) {
      for (const char* colour : {"38;", "48;"})
        EXPECT_EQ(text.find(colour), std::string::npos) << colour << " in\n" << text;
    }
  }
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

// Without the analog palette (/M) GRPH still brings the grid, in green,
// and the background stays black.
TEST_F(ColourEndToEnd, GrphWithoutThePaletteShowsAGreenGridOnBlack) {
  ASSERT_TRUE(start("--grph /M")) << tmux.screen();
  ASSERT_TRUE(tmux.wait_for([&] { return shown().at(2, 0).fg == rgb_of(7, 0, 0); }))
      << shown().at(2, 0).fg;
  EXPECT_EQ(shown().at(6, 3).bg, rgb_of(0, 0, 0));
  // The sub-menu offers no colour panel.
  tmux.click(22, 45);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(24).find("左移動") != std::string::npos; }));
  EXPECT_EQ(tmux.row(24).find("色変更"), std::string::npos) << tmux.row(24);
}

// In the panel: raise the blue level and see the background change behind
// a blank cell and behind text; switch the grid to the green plane and see
// its colour; close the panel and the palette box is back.
TEST_F(ColourEndToEnd, PanelChangesTheBackgroundAndTheGridsPlane) {
  Rig::write_file((tmux.dir() / "map.txt").string(), text_map());
  ASSERT_TRUE(start("map.txt")) << tmux.screen();
  ASSERT_TRUE(open_colour_panel()) << tmux.screen();
  EXPECT_NE(tmux.row(18).find("青色　濃 10 淡"), std::string::npos) << tmux.row(18);
  tmux.click(18, 45);  // 濃 of blue
  ASSERT_TRUE(wait_for_bg(6, 3, rgb_of(7, 7, 11))) << shown().at(6, 3).bg;
  EXPECT_NE(tmux.row(18).find("青色　濃 11 淡"), std::string::npos) << tmux.row(18);
  const FakeTerminal t = shown();
  EXPECT_EQ(t.at(4, 1).ch, "e");
  EXPECT_EQ(t.at(4, 1).bg, rgb_of(7, 7, 11)) << "behind text";

  EXPECT_EQ(t.at(2, 0).fg, rgb_of(0, 7, 0)) << "the grid in red";
  tmux.click(18, 56);  // 罫線色: the next plane is green
  ASSERT_TRUE(tmux.wait_for([&] { return shown().at(2, 0).fg == rgb_of(7, 0, 0); }))
      << shown().at(2, 0).fg;
  EXPECT_EQ(shown().at(2, 0).bg, rgb_of(7, 7, 11));

  right_click(10, 40);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(18).find("半角") != std::string::npos; }))
      << tmux.screen();
  EXPECT_EQ(tmux.row(18).find("緑色"), std::string::npos);

  // The sub-menu ends with a right click; 終　了 keeps the colours in the
  // info file.
  right_click(10, 40);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(24).find("色変更") == std::string::npos; }));
  tmux.click(22, 72);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
  const std::string info = Rig::read_file(info_path());
  ASSERT_EQ(info.size(), 98u);
  EXPECT_EQ(info.substr(51, 5), std::string({7, 7, 11, '\x00', '\xB8'}));
}

// The layout view over a drawn sheet shows the sheet's dots; closed, the
// sheet's text is back where the image was.
TEST_F(ColourEndToEnd, LayoutViewShowsTheDotsAndClosesBackToTheSheet) {
  Rig::write_file((tmux.dir() / "town.txt").string(), town_map());
  ASSERT_TRUE(start("town.txt")) << tmux.screen();
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(6).find("WXYZ") != std::string::npos; }))
      << tmux.screen();
  tmux.click(22, 45);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(24).find("レイアウト") != std::string::npos; }));
  tmux.click(24, 70);
  // The road across line 30 is the bottom dots of screen row 6; the house
  // fills the top of row 3 at column 68; the text over the image is gone.
  ASSERT_TRUE(tmux.wait_for([&] { return shown().at(6, 70).ch == "⣀"; }))
      << tmux.graphics_rows()[6];
  const FakeTerminal t = shown();
  for (int col = 68; col <= 76; ++col) EXPECT_EQ(t.at(6, col).ch, "⣀") << "column " << col;
  EXPECT_EQ(t.at(3, 68).ch, "⠿");
  EXPECT_EQ(t.at(6, 70).bg, rgb_of(7, 7, 7)) << "the field";
  EXPECT_EQ(t.at(6, 70).fg, kDefaultBackground) << "dots in colour 0";
  EXPECT_EQ(tmux.row(6).find("WXYZ"), std::string::npos);

  right_click(10, 40);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(6).find("WXYZ") != std::string::npos; }))
      << tmux.screen();
  ASSERT_TRUE(tmux.wait_for([&] { return shown().at(6, 66).ch != "⣀"; }));
  const FakeTerminal after = shown();
  EXPECT_EQ(after.at(5, 72).bg, kDefaultBackground) << "the field is gone";
  EXPECT_EQ(tmux.row(2).rfind("+------+", 0), 0u) << tmux.row(2);
}

}  // namespace
}  // namespace pk::test

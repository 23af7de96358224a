// The colour panel (色変更) of the half-width sub-menu: the three levels of
// the background, the plane of the ruled lines, held-button stepping, the
// right click that closes it and ESC that ends the program from it.
#include <gtest/gtest.h>

#include <string>

#include "colour_support.h"

namespace pk::test {
namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

uint8_t level(const Rig& rig, int byte) { return rig.ed().settings.bytes[byte]; }

// A level as the panel shows it: two decimal digits.
std::string two_digits(int level) {
  return {static_cast<char>('0' + level / 10 % 10), static_cast<char>('0' + level % 10)};
}

}  // namespace

// The panel over the palette box, and the 色変更 entry reversed.
TEST(ColourPanel, OpensOverThePaletteBox) {
  Rig rig;
  rig.start();
  open_colour_panel(rig);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Colour);
  EXPECT_EQ(rig.screen_row(17), "━━━━┌─" + repeat("──", 7) + "┬─" + repeat("──", 7) + "┬─" +
                                    repeat("──", 7) + "┬─" + repeat("──", 3) + "┐ " +
                                    std::string(18, ' '));
  EXPECT_EQ(rig.screen_text(18, 4, 58),
            "│ 緑色　濃 07 淡│ 赤色　濃 07 淡│ 青色　濃 10 淡│ 罫線色│ ");
  EXPECT_EQ(rig.screen_text(18, 62, 18), std::string(18, ' '));
  // Row 19: the menu box's top line with the panel's foot over columns 4 to 61.
  EXPECT_EQ(rig.screen_row(19), "┌───┴─────┬─" + repeat("──", 4) + "┼─" + repeat("──", 4) + "┬─" +
                                    "────┴───┬─" + repeat("──", 4) + "┬─┴─" + "──────┼─" +
                                    repeat("──", 4) + "┬─" + "──────┐ ");
  EXPECT_EQ(rig.screen_attr(18, 54), 0x45) << "the red plane's entry on red";
  EXPECT_EQ(rig.screen_text(24, 2, 6), "色変更");
  EXPECT_EQ(rig.screen_attr(24, 2), kAttrReverse);
}

// Each level's 濃 and 淡 by column, the bounds at 15 and 0, and the columns
// between that do nothing. A level at its bound is not drawn again.
TEST(ColourPanel, LevelsStepAndStopAtTheirBounds) {
  struct Case {
    const char* name;
    int col;
    int byte;
    uint8_t from, to;
    int digits_col;
  };
  const Case cases[] = {
      {"green up, first column", 12, SettingsBlock::kBackGreen, 7, 8, 15},
      {"green up, last column", 14, SettingsBlock::kBackGreen, 7, 8, 15},
      {"green down", 17, SettingsBlock::kBackGreen, 7, 6, 15},
      {"green down, last column", 19, SettingsBlock::kBackGreen, 7, 6, 15},
      {"green's digits do nothing", 15, SettingsBlock::kBackGreen, 7, 7, 15},
      {"red up", 28, SettingsBlock::kBackRed, 7, 8, 31},
      {"red down", 35, SettingsBlock::kBackRed, 7, 6, 31},
      {"blue up", 44, SettingsBlock::kBackBlue, 10, 11, 47},
      {"blue down", 51, SettingsBlock::kBackBlue, 10, 9, 47},
      {"green at 15 stays", 13, SettingsBlock::kBackGreen, 15, 15, 15},
      {"red at 0 stays", 34, SettingsBlock::kBackRed, 0, 0, 31},
      {"blue at 15 stays", 45, SettingsBlock::kBackBlue, 15, 15, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    uint8_t levels[3] = {7, 7, 10};
    levels[c.byte - SettingsBlock::kBackGreen] = c.from;
    write_colours(rig, levels[0], levels[1], levels[2], kPlaneRed);
    rig.start();
    open_colour_panel(rig);
    const uint64_t graphics_before = rig.machine().graphics.generation;
    rig.click(18, c.col);
    EXPECT_EQ(level(rig, c.byte), c.to);
    levels[c.byte - SettingsBlock::kBackGreen] = c.to;
    expect_palette0(rig.machine(), {levels[0], levels[1], levels[2]});
    EXPECT_EQ(rig.screen_text(18, c.digits_col, 2), two_digits(c.to));
    if (c.from == c.to) {
      EXPECT_EQ(rig.machine().graphics.generation, graphics_before);
    }
  }
}

// Four clicks on 罫線色 from the red plane: green, blue, red, green, the grid
// redrawn each time in exactly that plane.
TEST(ColourPanel, PlaneCyclesAndTheGridFollows) {
  const Planes before = planes_without_grid();
  Rig rig;
  rig.start();
  open_colour_panel(rig);
  const struct {
    uint16_t plane;
    uint16_t attr;  // the entry on the plane's colour
  } steps[] = {{kPlaneGreen, 0x85}, {kPlaneBlue, 0x25}, {kPlaneRed, 0x45}, {kPlaneGreen, 0x85}};
  for (const auto& step : steps) {
    rig.click(18, 56);
    EXPECT_EQ(rig.ed().settings.rule_plane(), step.plane);
    expect_grid(rig.machine(), step.plane, before);
    EXPECT_EQ(rig.screen_text(18, 54, 6), "罫線色");
    EXPECT_EQ(rig.screen_attr(18, 54), step.attr);
  }
}

// A click on 罫線色 that lasts several passes moves the plane once.
TEST(ColourPanel, AHeldClickOnThePlaneEntryMovesItOnce) {
  Rig rig;
  rig.start();
  open_colour_panel(rig);
  rig.click(18, 56, Btn::Left, 400);
  EXPECT_EQ(rig.ed().settings.rule_plane(), kPlaneGreen);
  rig.click(18, 56, Btn::Left, 400);
  EXPECT_EQ(rig.ed().settings.rule_plane(), kPlaneBlue);
}

// A button held on 濃 steps the level once per pause_short + pause_long,
// each step shown at once.
TEST(ColourPanel, HeldButtonStepsOncePerPausePair) {
  Rig rig;
  write_colours(rig, 0, 7, 10, kPlaneRed);
  rig.start();
  open_colour_panel(rig);
  rig.press_at(18, 13);
  for (int i = 0; i < 5; ++i) {
    rig.wait_ms(200);
    const uint8_t green = level(rig, SettingsBlock::kBackGreen);
    EXPECT_EQ(rig.screen_text(18, 15, 2), two_digits(green)) << "shown at once";
    EXPECT_EQ(rig.machine().graphics.palette[0].green, green);
  }
  rig.release();
  // 1,000 ms held at about 105 ms a step.
  EXPECT_GE(level(rig, SettingsBlock::kBackGreen), 9);
  EXPECT_LE(level(rig, SettingsBlock::kBackGreen), 11);
  // Let go, nothing moves on.
  const uint8_t held = level(rig, SettingsBlock::kBackGreen);
  rig.wait_ms(1000);
  EXPECT_EQ(level(rig, SettingsBlock::kBackGreen), held);
}

// A right click closes the panel, puts the palette box back and leaves the
// sub-menu running, even when the button is held longer than a pause.
TEST(ColourPanel, RightClickClosesThePanelOnly) {
  Rig rig;
  rig.start();
  open_sub_menu(rig);
  const std::string box[3] = {rig.screen_row(17), rig.screen_row(18), rig.screen_row(19)};
  const std::string bar = rig.screen_row(24);
  rig.click(24, 4);
  rig.click(18, 45);  // blue up
  rig.click(10, 40, Btn::Right, 300);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::SubMenu);
  EXPECT_EQ(rig.ed().dispatch.tool_active, 1);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(rig.screen_row(17 + r), box[r]) << "row " << 17 + r;
  EXPECT_EQ(rig.screen_row(24), bar);
  EXPECT_EQ(rig.screen_attr(24, 2), kAttrNormal);
  EXPECT_EQ(level(rig, SettingsBlock::kBackBlue), 11) << "the change stays";
  // The next right click ends the sub-menu as usual.
  rig.click(10, 40, Btn::Right);
  EXPECT_EQ(rig.ed().dispatch.tool_active, 0);
}

// The help page of the panel is page 11.
TEST(ColourPanel, HelpShowsPageEleven) {
  Rig rig;
  rig.start();
  open_colour_panel(rig);
  rig.click(0, 8);
  EXPECT_EQ(rig.ed().help.page, 11);
}

// ESC in the panel ends the program with the default colours in the
// settings: written when something else differs from the defaults, else
// no info file at all.
TEST(ColourPanel, EscEndsWithTheDefaultColours) {
  struct Case {
    const char* name;
    bool other_setting;  // a data directory besides the colours
    bool file_written;
  };
  for (const Case& c :
       {Case{"a data directory set", true, true}, Case{"nothing else set", false, false}}) {
    SCOPED_TRACE(c.name);
    Rig rig;
    if (c.other_setting) {
      SettingsBlock block = default_settings();
      block.bytes[SettingsBlock::kBackGreen] = 1;
      block.set_rule_plane(kPlaneBlue);
      block.bytes[SettingsBlock::kDirLength] = 3;
      block.bytes[SettingsBlock::kDir] = 'm';
      block.bytes[SettingsBlock::kDir + 1] = 's';
      block.bytes[SettingsBlock::kDir + 2] = '\\';
      Rig::write_file(info_path(rig), std::string(block.bytes.begin(), block.bytes.end()));
    }
    rig.start();
    open_colour_panel(rig);
    rig.click(18, 34);  // red down
    rig.click(18, 56);  // the next plane
    rig.esc();
    ASSERT_TRUE(rig.exited());
    EXPECT_EQ(rig.exit_code(), 0);
    ASSERT_EQ(Rig::file_exists(info_path(rig)), c.file_written);
    if (!c.file_written) continue;
    const std::string file = Rig::read_file(info_path(rig));
    ASSERT_EQ(file.size(), 98u);
    EXPECT_EQ(file.substr(51, 5), std::string({7, 7, 10, '\x00', '\xB0'}));
    EXPECT_EQ(file.substr(56, 4), std::string({3, 'm', 's', '\\'}));
  }
}

// ESC with an edited sheet: the save question shows in the default colours
// already, and a save cancelled there goes back to the editor with the
// screen as the settings say.
TEST(ColourPanel, EscWithAnEditedSheetShowsTheDefaultColoursAtOnce) {
  const Planes before = planes_without_grid();
  Rig rig;
  rig.start();
  rig.set_sheet_text(3, 10, "X");
  open_colour_panel(rig);
  rig.click(18, 45);  // blue up
  rig.click(18, 56);  // the green plane
  rig.esc();
  ASSERT_FALSE(rig.exited());
  EXPECT_NE(rig.screen_row(18).find("ファイルを保存しますか？"), std::string::npos);
  expect_palette0(rig.machine(), {7, 7, 10});
  expect_grid(rig.machine(), kPlaneRed, before);
  rig.wait_ms(200);
  rig.click(10, 40, Btn::Left, 300);  // save: the name is asked
  rig.type("\r");                     // Return alone cancels
  ASSERT_FALSE(rig.exited());
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  expect_palette0(rig.machine(), {7, 7, 10});
  EXPECT_EQ(rig.ed().settings, default_settings());
}

// Levels and plane reach the info file at the exit and come back at the
// next start.
TEST(ColourPanel, SettingsReachTheInfoFileAndComeBack) {
  const Planes before = planes_without_grid();
  std::string saved;
  {
    Rig rig;
    rig.start();
    open_colour_panel(rig);
    for (int i = 0; i < 3; ++i) rig.click(18, 45);  // blue up to 13
    rig.click(18, 17);                              // green down to 6
    rig.click(18, 56);                              // green plane
    rig.click(10, 40, Btn::Right);
    rig.click(10, 40, Btn::Right);
    rig.click(22, 72);  // 終　了
    ASSERT_TRUE(rig.exited());
    saved = Rig::read_file(info_path(rig));
    ASSERT_EQ(saved.size(), 98u);
    EXPECT_EQ(saved.substr(51, 5), std::string({6, 7, 13, '\x00', '\xB8'}));
  }
  Rig rig;
  Rig::write_file(info_path(rig), saved);
  rig.start();
  expect_palette0(rig.machine(), {6, 7, 13});
  expect_grid(rig.machine(), kPlaneGreen, before);
  open_colour_panel(rig);
  EXPECT_EQ(rig.screen_text(18, 15, 2), "06");
  EXPECT_EQ(rig.screen_text(18, 47, 2), "13");
  EXPECT_EQ(rig.screen_attr(18, 54), 0x85);
}

}  // namespace pk::test

// The palette character editors: a right click on サブメニュー opens them; an
// entry takes the first character typed at its slot; the kind box switches
// between them; a left click on サブメニュー resets both palettes.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/settings.h"
#include "palette_support.h"

namespace pk::test {
namespace {

void open_editor(Rig& rig) { rig.click(kSubMenuItem.row, kSubMenuItem.col, Btn::Right); }

std::string palette_bytes(const Rig& rig) {
  const auto& b = rig.ed().settings.bytes;
  return std::string(b.begin(), b.begin() + SettingsBlock::kPaletteBytes);
}
std::string default_palette() {
  const auto& b = default_settings().bytes;
  return std::string(b.begin(), b.begin() + SettingsBlock::kPaletteBytes);
}

TEST(PaletteEdit, OnlyTheSubMenuItemOpensAnEditor) {
  struct Case {
    const char* name;
    Cell at;
    bool opens;
  };
  for (const Case& c : {Case{"SubMenuLeftEdge", {22, 42}, true},
                        Case{"SubMenuRightEdge", {22, 54}, false},  // the data directory's
                        Case{"Cut", {20, 74}, false}, Case{"StatusBar", {0, 30}, false},
                        Case{"MenuBoxFoot", {23, 46}, false}, Case{"PromptRow", {18, 40}, false},
                        Case{"CommandBarRow", {24, 46}, false}}) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    const FrameRows frame(rig);
    rig.click(c.at.row, c.at.col, Btn::Right);
    if (!c.opens) {
      if (c.at.col != 54) {
        EXPECT_TRUE(FrameRows(rig) == frame);
      }
      EXPECT_NE(rig.screen_text(18, 6, 4), "半角");
      continue;
    }
    EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::PaletteEdit);
    EXPECT_EQ(rig.screen_text(18, 6, 4), "半角");
    EXPECT_EQ(rig.screen_attr(22, 42), kAttrReverse);
    EXPECT_EQ(rig.screen_text(24, 12, 18), "ユーザーパーツ機能");
    rig.click(10, 10, Btn::Right);
    EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
    EXPECT_TRUE(FrameRows(rig) == frame);
    EXPECT_EQ(rig.screen_attr(22, 42), kAttrNormal);
  }
}

struct EditCase {
  const char* name;
  PaletteKind kind;
  const char* typed;  // UTF-8, Return included
  const char* entry;  // what entry 3 holds afterwards, as Shift_JIS bytes
  const char* shown;  // entry 3's slot on the palette row
};

const EditCase kEditCases[] = {
    {"HalfDollar", PaletteKind::Half, "$\r", "$", "$$"},
    {"HalfKana", PaletteKind::Half, "ｶ\r", "\xB6", "ｶｶ"},
    {"HalfKanjiRefused", PaletteKind::Half, "道\r", "/", "//"},
    {"HalfFirstOfSeveral", PaletteKind::Half, "abc\r", "a", "aa"},
    {"HalfReturnAlone", PaletteKind::Half, "\r", "/", "//"},
    {"FullKanji", PaletteKind::Full, "道\r", "\x93\xB9", "道"},
    {"FullFirstOfSeveral", PaletteKind::Full, "道路\r", "\x93\xB9", "道"},
    {"FullReturnAlone", PaletteKind::Full, "\r", "\x81\xA9", "←"},
    // A half-width character is refused and the same entry asked again.
    {"FullAsksAgainAfterAHalfWidthOne", PaletteKind::Full, "a\r|道\r", "\x93\xB9", "道"},
    {"FullAsksAgainThenReturnAlone", PaletteKind::Full, "a\r|\r", "\x81\xA9", "←"},
};

class PaletteEdit_Entry : public ::testing::TestWithParam<EditCase> {};

TEST_P(PaletteEdit_Entry, TheFirstCharacterTypedReplacesTheEntryWhenItFits) {
  const EditCase& c = GetParam();
  Rig rig;
  rig.start();
  if (c.kind == PaletteKind::Full) rig.ed().palette.kind = PaletteKind::Full;
  open_editor(rig);
  choose_entry(rig, 3);
  // The console cursor waits at the entry's slot.
  EXPECT_TRUE(rig.machine().console.cursor_visible);
  EXPECT_EQ(rig.machine().console.row, 18);
  EXPECT_EQ(rig.machine().console.col, 24);
  const std::string typed = c.typed;
  for (size_t from = 0;;) {
    const size_t bar = typed.find('|', from);
    rig.type(typed.substr(from, bar - from));
    if (bar == std::string::npos) break;
    // Asked again at the same slot, the refused text still showing.
    EXPECT_TRUE(rig.machine().console.cursor_visible);
    EXPECT_EQ(rig.machine().console.col, 24);
    EXPECT_EQ(rig.screen_text(18, 24, 1), "a");
    from = bar + 1;
  }
  EXPECT_FALSE(rig.machine().console.cursor_visible);

  const auto& b = rig.ed().settings.bytes;
  const int at = c.kind == PaletteKind::Half ? 3 : SettingsBlock::kFullPalette + 6;
  const std::string entry = c.entry;
  EXPECT_EQ(std::string(b.begin() + at, b.begin() + at + entry.size()), entry);
  // Nothing else of the palettes changed.
  std::string expected = default_palette();
  expected.replace(at, entry.size(), entry);
  EXPECT_EQ(palette_bytes(rig), expected);
  // The box is drawn again over the echo.
  EXPECT_EQ(rig.screen_text(18, 24, 2), c.shown);
  EXPECT_EQ(rig.screen_text(18, 26, 2), "│ ");
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::PaletteEdit);
}

INSTANTIATE_TEST_SUITE_P(Palette, PaletteEdit_Entry, ::testing::ValuesIn(kEditCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The echo of a long line typed at one of the last entries keeps to the
// palette row: run on past the screen's edge, it would wrap onto the menu
// box below, where the palette box drawn again does not reach.
TEST(PaletteEdit, ALongLineAtTheLastEntryLeavesTheMenuBoxWhole) {
  struct Case {
    PaletteKind kind;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {PaletteKind::Half, "abcdefghijklmnop\r", "aa"},
      {PaletteKind::Full, "道路道路道路道路\r", "道"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Rig rig;
    rig.start();
    rig.ed().palette.kind = c.kind;
    open_editor(rig);
    const std::string menu_top = rig.screen_row(19);
    choose_entry(rig, 16);
    rig.type(c.typed);
    EXPECT_EQ(rig.screen_text(18, 76, 2), c.shown);
    EXPECT_EQ(rig.screen_row(19), menu_top);
  }
}

TEST(PaletteEdit, ALeftClickOnTheSubMenuItemResetsBothPalettes) {
  Rig rig;
  rig.start();
  open_editor(rig);
  choose_entry(rig, 0);
  rig.type("$\r");
  rig.click(kKindBox.row, kKindBox.col);
  choose_entry(rig, 16);
  rig.type("道\r");
  ASSERT_NE(palette_bytes(rig), default_palette());
  const std::string full_row = rig.screen_row(18);

  rig.click(kSubMenuItem.row, kSubMenuItem.col);  // from the full-width editor
  EXPECT_EQ(palette_bytes(rig), default_palette());
  EXPECT_EQ(rig.screen_text(18, 76, 2), "★");
  EXPECT_EQ(rig.ed().palette.kind, PaletteKind::Full);
  rig.click(kKindBox.row, kKindBox.col);
  EXPECT_EQ(rig.screen_text(18, 12, 2), "--");
}

TEST(PaletteEdit, TheKindBoxSwitchesEditorsAndDecidesWhatTheSubMenuShows) {
  Rig rig;
  rig.start();
  open_editor(rig);
  rig.click(kKindBox.row, kKindBox.col);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::PaletteEdit);
  EXPECT_EQ(rig.ed().palette.kind, PaletteKind::Full);
  EXPECT_EQ(rig.screen_text(18, 6, 4), "全角");
  EXPECT_EQ(rig.screen_text(18, 12, 2), "／");
  // The full-width editor has no parts label.
  EXPECT_EQ(rig.screen_text(24, 0, 80), std::string(80, ' '));

  rig.click(kKindBox.row, kKindBox.col);
  EXPECT_EQ(rig.ed().palette.kind, PaletteKind::Half);
  EXPECT_EQ(rig.screen_text(18, 6, 4), "半角");
  EXPECT_EQ(rig.screen_text(24, 12, 18), "ユーザーパーツ機能");

  rig.click(kKindBox.row, kKindBox.col);
  rig.click(10, 10, Btn::Right);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  EXPECT_EQ(rig.ed().palette.switch_flag, 0);
  // The editor's kind is the sub-menu's.
  open_sub_menu(rig);
  EXPECT_EQ(rig.screen_text(18, 6, 4), "全角");
  rig.click(10, 10, Btn::Right);
  open_editor(rig);
  EXPECT_EQ(rig.screen_text(18, 6, 4), "全角");
}

TEST(PaletteEdit, TheHalfWidthEditorsMessageRowOpensTheUserPartsMenu) {
  Rig rig;
  rig.start();
  open_editor(rig);
  const std::string palette_row = rig.screen_row(18);
  rig.click(24, 5);  // beside the label: nothing opens
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::PaletteEdit);
  EXPECT_EQ(rig.screen_row(18), palette_row);

  rig.click(24, 15);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::UserParts);
  EXPECT_NE(rig.screen_row(18).find("呼出し"), std::string::npos);
  // Closed, the menu gives the editor back as it was.
  rig.click(10, 40, Btn::Right);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::PaletteEdit);
  EXPECT_EQ(rig.screen_row(18), palette_row);
  EXPECT_EQ(rig.screen_text(24, 12, 18), "ユーザーパーツ機能");
  rig.click(10, 40, Btn::Right);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);

  // The full-width editor has no such row.
  rig.ed().palette.kind = PaletteKind::Full;
  open_editor(rig);
  rig.click(24, 15);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::PaletteEdit);
  EXPECT_EQ(rig.screen_text(18, 6, 4), "全角");
}

// The palette lives in the settings block: the info file written at the
// exit brings it back at the next start.
TEST(PaletteEdit, AChangedEntryReachesTheInfoFileAndTheNextRun) {
  std::string info;
  {
    Rig rig;
    rig.start();
    rig.ed().palette.kind = PaletteKind::Full;
    open_editor(rig);
    choose_entry(rig, 0);
    rig.type("道\r");
    rig.click(10, 10, Btn::Right);
    rig.click(22, 74);  // 終　了: nothing drawn, so no question
    ASSERT_TRUE(rig.exited());
    info = Rig::read_file(rig.program_dir() + "/plotkit.usr");
  }
  ASSERT_EQ(info.size(), 98u);
  EXPECT_EQ(info.substr(17, 2), "\x93\xB9");
  Rig next;
  Rig::write_file(next.program_dir() + "/plotkit.usr", info);
  next.start();
  open_sub_menu(next);
  next.click(kKindBox.row, kKindBox.col);
  EXPECT_EQ(next.screen_text(18, 12, 2), "道");
}

}  // namespace
}  // namespace pk::test

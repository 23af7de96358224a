// The sub-menu palette: the box and command bar it shows, choosing entries,
// point drawing, picks from the sheet and the kind box.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "palette_support.h"

namespace pk::test {
namespace {

// Each half-width entry is doubled to fill its two-cell slot. The box-drawing characters count as
// one cell here and the arrow, kanji and symbols as two, so the row comes to 80 cells: entry k
// starts at column 12 + 4k, and entry 16 at 76.
const char* const kHalfRow =
    "↓  │ 半角│ --│ ||│ ++│ //│ ##│ **│ ~~│ <<│ >>│ ..│ ==│ ;;│ ::│ [[│ ]]│ ((│ ))│ ";
const char* const kFullRow = "↓  │ 全角│ ／│ ＼│ →│ ←│ ↑│ ↓│ ○│ ●│ ◎│ ◇│ ◆│ □│ ■│ △│ ▲│ ☆│ ★│ ";
// The wall joints must stand over the palette row's walls: columns 4 and 10 around the kind box,
// then 14, 18 and so on to 78.
const char* const kBoxTop =
    "━━━━┌─────┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┐ ";
const char* const kBoxFoot =
    "┌───┴─────┼───┴───┴─┬─┴───┴───┼───┴───┴─┬─┴───┴───┼───┴───┴─┬─┴───┴───┼───┴───┤ ";
// The two bars differ only in the colour label. Without it its columns stay blank, so the other
// labels keep their places and clicks aimed at them stay valid.
const char* const kBarWithColour =
    "  色変更    点描画    線描画    左移動   右移動   上移動   下移動   レイアウト  ";
const char* const kBar =
    "            点描画    線描画    左移動   右移動   上移動   下移動   レイアウト  ";

TEST(PaletteTool, ShowsTheBoxAndTheCommandBarAndPutsTheFrameBackAtTheEnd) {
  struct Case {
    const char* name;
    bool palette_available;
    const char* bar;
  };
  for (const Case& c :
       {Case{"AnalogPalette", true, kBarWithColour}, Case{"NoAnalogPalette", false, kBar}}) {
    SCOPED_TRACE(c.name);
    RigOptions options;
    // Set through the options because the machine is built with or without the analog palette
    // before the editor starts.
    options.palette_available = c.palette_available;
    Rig rig(options);
    rig.start();
    // Both snapshots must be taken before the sub-menu opens, since they are what the closing
    // right click has to restore. FrameRows holds rows 17 to 19 and 24 only, so the menu row with
    // the reversed label is kept separately.
    const FrameRows frame(rig);
    const std::string menu_row = rig.screen_row(22);

    open_sub_menu(rig);
    EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::SubMenu);
    EXPECT_EQ(rig.screen_row(17), kBoxTop);
    EXPECT_EQ(rig.screen_row(18), kHalfRow);
    EXPECT_EQ(rig.screen_row(19), kBoxFoot);
    EXPECT_EQ(rig.screen_row(24), c.bar);
    EXPECT_EQ(bar_attr(rig, kBarPoint), kAttrReverse);  // 点描画 is the mode
    EXPECT_EQ(bar_attr(rig, kBarLine), kAttrNormal);
    const MenuEntry& sub_menu = menu_entry(MenuItem::SubMenu);
    EXPECT_EQ(rig.screen_attr(sub_menu.area.row, sub_menu.label_col), kAttrReverse);
    // Opening the tool selects nothing, which is also why the single right click further down is
    // enough to end it.
    EXPECT_EQ(reversed_entry(rig), kNoEntry);

    // The full-width palette has no colour entry.
    rig.click(kKindBox.row, kKindBox.col);
    EXPECT_EQ(rig.ed().palette.kind, PaletteKind::Full);
    EXPECT_EQ(rig.screen_row(18), kFullRow);
    EXPECT_EQ(rig.screen_row(17), kBoxTop);
    EXPECT_EQ(rig.screen_row(24), kBar);

    // With no entry selected the first right click closes the tool. Had one been selected, this
    // click would have gone to the selection instead.
    rig.click(10, 10, Btn::Right);
    EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
    EXPECT_EQ(rig.ed().dispatch.tool_active, 0);
    EXPECT_TRUE(FrameRows(rig) == frame);
    EXPECT_EQ(rig.screen_row(22), menu_row);
    EXPECT_EQ(rig.screen_attr(sub_menu.area.row, sub_menu.label_col), kAttrNormal);
  }
}

TEST(PaletteTool, AMenuItemEndsTheToolAndStartsItsOwn) {
  Rig rig;
  rig.start();
  open_sub_menu(rig);
  // An entry is selected first to show that a menu item ends the tool in one click even then,
  // unlike a right click on the sheet.
  choose_entry(rig, 4);
  rig.click(20, 74);  // カット
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Cut);
  EXPECT_EQ(rig.screen_text(18, 10, 20), "│ 全消去│ 範囲指定│ ");
  EXPECT_EQ(rig.screen_text(24, 0, 80), std::string(80, ' '));
}

TEST(PaletteTool, ThePaletteRowAnswersByColumn) {
  struct Case {
    int col;
    bool switches;
    int selected;
  };
  // The cases sit on the boundaries. Columns 5 to 10 are the kind box and column 4 belongs to
  // nothing. Entry k answers from 11 + 4k to 14 + 4k, so its right wall counts as its own: 14 is
  // still entry 0 and 15 is entry 1. The last entry also takes column 79, past its wall.
  for (const Case& c : {Case{4, false, kNoEntry}, Case{5, true, kNoEntry}, Case{10, true, kNoEntry},
                        Case{11, false, 0}, Case{14, false, 0}, Case{15, false, 1},
                        Case{74, false, 15}, Case{75, false, 16}, Case{79, false, 16}}) {
    SCOPED_TRACE(c.col);
    Rig rig;
    rig.start();
    open_sub_menu(rig);
    rig.click(18, c.col);
    EXPECT_EQ(rig.ed().palette.kind, c.switches ? PaletteKind::Full : PaletteKind::Half);
    EXPECT_EQ(reversed_entry(rig), c.selected);
    EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::SubMenu);
  }
}

TEST(PaletteTool, ACommandBarShiftActsOncePerClickHoweverLongItIsHeld) {
  struct Case {
    const char* name;
    const BarLabel& entry;
    int line, col;  // where "X" lands from line 5, column 10
  };
  for (const Case& c : {Case{"Left", kBarShiftLeft, 5, 9}, Case{"Right", kBarShiftRight, 5, 11},
                        Case{"Up", kBarShiftUp, 4, 10}, Case{"Down", kBarShiftDown, 6, 10}}) {
    for (bool with_selection : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (with_selection ? " with a selection" : ""));
      Rig rig;
      rig.start();
      rig.set_sheet_text(5, 10, "X");
      open_sub_menu(rig);
      if (with_selection) choose_entry(rig, 2);
      // The long hold is the point of the test: a shift that repeated while the button is down
      // would carry the X further than one cell.
      rig.click(bar_cell(c.entry), Btn::Left, 600);
      EXPECT_EQ(rig.sheet_text(c.line, c.col, 1), "X");
      // The edit window shows sheet line n on screen row n + 1, so the same cell is checked one
      // row lower on the screen.
      EXPECT_EQ(rig.screen_text(c.line + 1, c.col, 1), "X");
      // A second click shifts once more.
      rig.click(bar_cell(c.entry));
      EXPECT_EQ(rig.sheet_text(2 * c.line - 5, 2 * c.col - 10, 1), "X");
      EXPECT_EQ(reversed_entry(rig), with_selection ? 2 : kNoEntry);
    }
  }
}

TEST(PaletteTool, ADragDrawsTheEntryIntoEveryCellItPasses) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(5, 10, "abcdefgh");
  open_sub_menu(rig);
  choose_entry(rig, 4);  // #
  EXPECT_EQ(reversed_entry(rig), 4);
  rig.drag({{6, 10}, {6, 11}, {6, 12}, {7, 12}, {8, 13}, {8, 14}});
  EXPECT_EQ(rig.sheet_text(5, 10, 8), "###defgh");
  EXPECT_EQ(rig.sheet_text(6, 12, 1), "#");
  EXPECT_EQ(rig.sheet_text(7, 10, 6), "   ## ");
  EXPECT_EQ(rig.screen_text(8, 10, 6), "   ## ");
  EXPECT_EQ(rig.ed().sheet.attr_data[Sheet::cell_index(5, 10)], kAttrWordNormal);

  // Another entry clicked changes the character; the selection stays.
  choose_entry(rig, 7);  // <
  EXPECT_EQ(reversed_entry(rig), 7);
  rig.click(10, 40);
  EXPECT_EQ(rig.sheet_text(9, 40, 1), "<");
  EXPECT_EQ(reversed_entry(rig), 7);
}

TEST(PaletteTool, AFullWidthCharacterAlwaysStartsInAnEvenColumn) {
  struct Case {
    int click_col, first_col;
  };
  // An odd column is rounded down to the even one before it, so 21 draws at 20 and 79 at 78.
  // Column 79 is the case that matters most: a two-cell character starting there would not fit on
  // the line.
  for (const Case& c : {Case{21, 20}, Case{30, 30}, Case{79, 78}, Case{0, 0}}) {
    SCOPED_TRACE(c.click_col);
    Rig rig;
    rig.start();
    rig.set_sheet_text(4, 0, std::string(80, 'x'));
    open_sub_menu(rig);
    rig.click(kKindBox.row, kKindBox.col);
    choose_entry(rig, 2);  // →
    rig.click(5, c.click_col);
    std::string expected(80, 'x');
    EXPECT_EQ(rig.sheet_text(4, 0, c.first_col), expected.substr(0, c.first_col));
    EXPECT_EQ(rig.sheet_text(4, c.first_col, 2), "→");
    // What follows the character must be untouched. The length is 80 less the cells before it and
    // its own two, so it is 0 for column 78 and 78 for column 0.
    EXPECT_EQ(rig.sheet_text(4, c.first_col + 2, 78 - c.first_col),
              expected.substr(0, 78 - c.first_col));
    // The line below stays blank, so nothing ran over from the last column.
    EXPECT_EQ(rig.sheet_text(5, 0, 1), " ");
  }
}

struct PickCase {
  const char* name;
  PaletteKind kind;
  const char* sheet;  // at sheet line 4, column 30
  int click_col;
  int picked;  // kNoEntry: the selection is dropped
};

// A pick has to match the kind of palette as well as the character. The sheet text starts at
// column 30, so a full-width character has its left half there and its right half at 31, and only
// the left half picks. Entry 2 is + in one palette and → in the other.
const PickCase kPickCases[] = {
    {"HalfPlus", PaletteKind::Half, "+", 30, 2},
    {"HalfNotInThePalette", PaletteKind::Half, "A", 30, kNoEntry},
    {"HalfBlankCell", PaletteKind::Half, "+", 31, kNoEntry},
    {"HalfOnAFullWidthCharacter", PaletteKind::Half, "→", 30, kNoEntry},
    {"FullLeftHalf", PaletteKind::Full, "→", 30, 2},
    {"FullRightHalf", PaletteKind::Full, "→", 31, kNoEntry},
    {"FullOnAHalfWidthCharacter", PaletteKind::Full, "+", 30, kNoEntry},
};

class PaletteTool_Pick : public ::testing::TestWithParam<PickCase> {};

TEST_P(PaletteTool_Pick, ARightClickOnTheSheetSelectsTheEntryThatHoldsItsCharacter) {
  const PickCase& c = GetParam();
  Rig rig;
  rig.start();
  rig.set_sheet_text(4, 30, c.sheet);
  refresh_edit_window(rig.ed());
  open_sub_menu(rig);
  if (c.kind == PaletteKind::Full) rig.click(kKindBox.row, kKindBox.col);
  // Entry 0 is selected beforehand so that a failed pick shows as a selection dropped, and so that
  // the right click is taken as a pick and does not end the tool.
  choose_entry(rig, 0);
  rig.click(5, c.click_col, Btn::Right);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::SubMenu);
  EXPECT_EQ(reversed_entry(rig), c.picked);
  if (c.picked == kNoEntry) {
    // Nothing selected: a second right click ends the tool.
    rig.click(5, 60, Btn::Right);
    EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
    return;
  }
  // The picked entry draws.
  rig.click(10, 50);
  // The drawn text is compared with the text picked, read over two cells for a full-width
  // character and one for a half-width one.
  EXPECT_EQ(rig.sheet_text(9, 50, c.kind == PaletteKind::Full ? 2 : 1), c.sheet);
}

INSTANTIATE_TEST_SUITE_P(Palette, PaletteTool_Pick, ::testing::ValuesIn(kPickCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(PaletteTool, OfTwoEqualEntriesAPickSelectsTheLower) {
  Rig rig;
  rig.start();
  // Half-width entries take one byte each from the start of the block, so bytes 9 and 5 are
  // entries 9 and 5. Entry 16 is selected before the pick so that neither of the equal ones is
  // already marked.
  rig.ed().settings.bytes[9] = 'Q';
  rig.ed().settings.bytes[5] = 'Q';
  rig.set_sheet_text(4, 30, "Q");
  open_sub_menu(rig);
  choose_entry(rig, 16);
  rig.click(5, 30, Btn::Right);
  EXPECT_EQ(reversed_entry(rig), 5);
}

TEST(PaletteTool, TheKindBoxKeepsTheDrawingModeAndStartsWithoutASelection) {
  Rig rig;
  rig.start();
  open_sub_menu(rig);
  rig.click(kLineLabel.row, kLineLabel.col);
  EXPECT_EQ(rig.ed().palette.draw_mode, DrawMode::Line);
  // The selection is made before the switch so that its absence afterwards proves the kind box
  // dropped it.
  choose_entry(rig, 3);
  rig.click(kKindBox.row, kKindBox.col);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::SubMenu);
  EXPECT_EQ(rig.ed().palette.kind, PaletteKind::Full);
  EXPECT_EQ(rig.ed().palette.draw_mode, DrawMode::Line);
  EXPECT_EQ(bar_attr(rig, kBarLine), kAttrReverse);
  EXPECT_EQ(bar_attr(rig, kBarPoint), kAttrNormal);
  EXPECT_EQ(reversed_entry(rig), kNoEntry);
  // Nothing is selected, so a click in the window draws nothing and a right
  // click ends the tool.
  rig.click(6, 6);
  EXPECT_EQ(rig.sheet_text(5, 0, 80), std::string(80, ' '));
  rig.click(6, 6, Btn::Right);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  // Back to the half-width palette from the full-width one.
  open_sub_menu(rig);
  EXPECT_EQ(rig.screen_row(18), kFullRow);
  rig.click(kKindBox.row, kKindBox.col);
  EXPECT_EQ(rig.ed().palette.kind, PaletteKind::Half);
  EXPECT_EQ(rig.screen_row(18), kHalfRow);
}

TEST(PaletteTool, TheDrawingModeSurvivesARestartOfTheTool) {
  Rig rig;
  rig.start();
  open_sub_menu(rig);
  rig.click(kLineLabel.row, kLineLabel.col);
  rig.click(10, 10, Btn::Right);
  ASSERT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);

  open_sub_menu(rig);
  EXPECT_EQ(rig.ed().palette.draw_mode, DrawMode::Line);
  EXPECT_EQ(bar_attr(rig, kBarLine), kAttrReverse);
  EXPECT_EQ(bar_attr(rig, kBarPoint), kAttrNormal);
  // A click in the window now starts a line, not a point.
  choose_entry(rig, 0);
  rig.click(5, 10);
  // The first click only sets the starting point and leaves the sheet as it was. The second sets
  // the end and the third, on the same cell, confirms it. Both ends are included, so columns 10 to
  // 13 give four dashes.
  EXPECT_EQ(rig.sheet_text(4, 10, 1), " ");
  rig.click(5, 13);
  rig.click(5, 13);
  EXPECT_EQ(rig.sheet_text(4, 10, 4), "----");

  // Back to point drawing: one click, one cell.
  rig.click(kPointLabel.row, kPointLabel.col);
  EXPECT_EQ(rig.ed().palette.draw_mode, DrawMode::Point);
  EXPECT_EQ(bar_attr(rig, kBarPoint), kAttrReverse);
  rig.click(7, 20);
  EXPECT_EQ(rig.sheet_text(6, 20, 1), "-");
}

TEST(PaletteTool, TheHalfWidthPaletteShowsEveryByteItHolds) {
  struct Case {
    const char* name;
    uint8_t byte;
    TextCode shown;  // each of the slot's two cells
  };
  // "$" ends a string for the console, so entries go one character at a
  // time; a control byte (read from an info file) is shown as the sheet
  // shows such a cell, so the box keeps its walls.
  Rig reference;
  reference.start();
  open_sub_menu(reference);
  for (const Case& c : {Case{"Dollar", '$', '$'}, Case{"Control", 0x01, 0x0001},
                        Case{"Delete", 0x7F, 0x007F}, Case{"CarriageReturn", '\r', 0x000D},
                        Case{"LeadByte", 0x81, 0x0081}, Case{"Kana", 0xB1, 0x00B1}}) {
    SCOPED_TRACE(c.name);
    Rig rig;
    // One byte for each of the 17 half-width entries, equal to the defaults until byte 3 is
    // replaced. Entry 3's slot is at 12 + 4 * 3 = 24, hence columns 24 and 25 below. The file must
    // be in place before the start, which reads it.
    std::string info = "-|+/#*~<>.=;:[]()";
    info[3] = static_cast<char>(c.byte);
    Rig::write_file(rig.program_dir() + "/plotkit.usr", info);
    rig.start();
    open_sub_menu(rig);
    EXPECT_EQ(rig.screen_code(18, 24), c.shown);
    EXPECT_EQ(rig.screen_code(18, 25), c.shown);
    // Every other cell of the palette row is as the default palette shows it.
    for (int col = 0; col < kScreenCols; ++col) {
      if (col != 24 && col != 25) {
        EXPECT_EQ(rig.screen_code(18, col), reference.screen_code(18, col));
      }
    }
    EXPECT_EQ(rig.screen_row(19), kBoxFoot);
    // Selecting draws the slot again in reverse, and that second path must show the same codes as
    // the first.
    choose_entry(rig, 3);
    EXPECT_EQ(reversed_entry(rig), 3);
    EXPECT_EQ(rig.screen_code(18, 24), c.shown);
    rig.click(5, 5);
    // Drawing puts the entry's own byte into the sheet, control bytes and a lone lead byte
    // included.
    EXPECT_EQ(rig.sheet_code(4, 5), c.byte);
  }
}

TEST(PaletteTool, AFullWidthEntryThatIsNoPairKeepsToItsSlot) {
  struct Case {
    const char* name;
    char lead, trail;
  };
  Rig reference;
  reference.start();
  open_sub_menu(reference);
  reference.click(kKindBox.row, kKindBox.col);
  // Bytes only an info file can give an entry: the console would print the
  // trail alone, feed a line or go back to column 0. The slot shows the two
  // cells the sheet would hold.
  for (const Case& c : {Case{"LineFeedTrail", '\x81', '\n'}, Case{"ReturnTrail", '\x88', '\r'},
                        Case{"HalfWidthLead", 'A', 'B'}, Case{"LowTrail", '\x82', '\x30'}}) {
    SCOPED_TRACE(c.name);
    Rig rig;
    const auto& defaults = default_settings().bytes;
    // Starting from the default palettes keeps the other slots equal to the reference screen, so
    // any difference outside columns 24 and 25 is a spill from the altered entry.
    std::string info(defaults.begin(), defaults.begin() + SettingsBlock::kPaletteBytes);
    // Full-width entries take two bytes each, so entry 3 lies at offsets 6 and 7 of the full-width
    // palette, lead byte first.
    info[SettingsBlock::kFullPalette + 6] = c.lead;
    info[SettingsBlock::kFullPalette + 7] = c.trail;
    Rig::write_file(rig.program_dir() + "/plotkit.usr", info);
    rig.start();
    open_sub_menu(rig);
    rig.click(kKindBox.row, kKindBox.col);
    // The expected cells come from the sheet's own conversion. The casts keep bytes such as 0x81
    // from being taken as negative where char is signed.
    const CellPair cells =
        sjis_to_text_code(static_cast<uint8_t>(c.lead), static_cast<uint8_t>(c.trail));
    EXPECT_EQ(rig.screen_code(18, 24), cells.left);
    EXPECT_EQ(rig.screen_code(18, 25), cells.right);
    for (int col = 0; col < kScreenCols; ++col) {
      if (col != 24 && col != 25) {
        EXPECT_EQ(rig.screen_code(18, col), reference.screen_code(18, col));
      }
    }
    // A line feed or a wrapped character would damage the row below first, so the box's foot is
    // checked as well as the palette row.
    EXPECT_EQ(rig.screen_row(19), kBoxFoot);
    EXPECT_EQ(rig.screen_row(17), kBoxTop);
    // Selected, it is shown in reverse in the same two cells.
    choose_entry(rig, 3);
    EXPECT_EQ(rig.screen_attr(18, 24), kAttrReverse);
    EXPECT_EQ(rig.screen_attr(18, 25), kAttrReverse);
    // The cell after the slot is the wall, and it must stay normal: the reversal covers exactly
    // two cells even when the bytes form no pair.
    EXPECT_EQ(rig.screen_attr(18, 26), kAttrNormal);
    EXPECT_EQ(rig.screen_code(18, 25), cells.right);
  }
}

}  // namespace
}  // namespace pk::test

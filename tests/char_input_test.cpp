#include <gtest/gtest.h>

#include "core/sheet.h"
#include "core/startup.h"
#include "cut_support.h"
#include "lock_support.h"
#include "stamping_support.h"

namespace pk::test {
namespace {

// The 28 full-width characters take 56 cells and ten blanks fill the rest, so the string matches
// all 66 cells read from column 12.
constexpr const char* kPrompt =
    "文字入力モード　　リターンキーのみでキャンセル出来ます．          ";

// Clicks the cell and types the line (UTF-8, ended by Return).
void type_at(Rig& rig, Cell at, const std::string& utf8) {
  rig.click(at.row, at.col);
  rig.type(utf8);
}

TEST(CharacterInput, ShowsThePromptAndTheCursorAtTheClickedCell) {
  Rig rig;
  rig.start();
  rig.click(7, 33);
  EXPECT_EQ(rig.screen_text(18, 12, 66), kPrompt);
  EXPECT_TRUE(rig.machine().console.cursor_visible);
  EXPECT_EQ(rig.machine().console.row, 7);
  EXPECT_EQ(rig.machine().console.col, 33);
  // Without a Return the input stays open, so the echo can be read before anything is committed.
  rig.type("ab");
  EXPECT_EQ(rig.screen_text(7, 33, 2), "ab");  // the echo over the window
  rig.type("\r");
  EXPECT_FALSE(rig.machine().console.cursor_visible);
  EXPECT_EQ(rig.screen_text(18, 12, 66), std::string(66, ' '));
  EXPECT_EQ(rig.sheet_text(6, 33, 2), "ab");
}

TEST(CharacterInput, ReturnAloneChangesNothingAndDoesNotRedraw) {
  Rig rig;
  rig.start();
  // A sheet change not yet shown: a redraw would bring it on the screen.
  rig.set_sheet_text(3, 0, "Z");
  const auto before = rig.ed().sheet.edit_data;
  type_at(rig, {5, 10}, "\r");
  EXPECT_EQ(rig.ed().sheet.edit_data, before);
  EXPECT_EQ(rig.screen_text(4, 0, 1), " ");
  EXPECT_FALSE(rig.machine().console.cursor_visible);
  EXPECT_EQ(rig.screen_text(18, 12, 66), std::string(66, ' '));
  detect_edits(rig.ed());
  EXPECT_EQ(rig.ed().startup.edited, 0xFF);  // only the planted Z
}

TEST(CharacterInput, TypingRubbedOutAgainLeavesTheSheetShowing) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(4, 10, "map!");
  // Puts "map!" on the screen first, since the echo has to cover it for the last check to mean
  // anything.
  refresh_edit_window(rig.ed());
  const Store before = sheet_snapshot(rig);
  type_at(rig, {5, 10}, "abcd\b\b\b\b\r");
  EXPECT_TRUE(sheet_snapshot(rig) == before);
  EXPECT_EQ(rig.screen_text(5, 10, 4), "map!");
}

// `at` is a screen cell, `line` and `col` the sheet position it stands for. `cells` runs on from
// there across the line end, and its closing blanks show that nothing was written further.
struct TypingCase {
  const char* name;
  Cell at;
  std::string typed;  // Shift_JIS bytes, Return included
  int line, col;      // where to look
  std::vector<TextCode> cells;
};

TEST(CharacterInput, TypedBytesGoIntoTheSheetInSheetOrder) {
  // A half-width character is one cell holding its byte. A full-width one is two, the right half
  // being the left code plus 0x8000: 82 A0 gives 0x2204 and 0xA204.
  const TypingCase cases[] = {
      {"five at column 78 wrap onto the next line",
       {2, 78},
       "ABCDE\r",
       1,
       78,
       {'A', 'B', 'C', 'D', 'E', ' '}},
      {"full-width at column 79 splits across the line end",
       {2, 79},
       "\x82\xa0\r",
       1,
       79,
       {0x2204, 0xA204, ' '}},
      {"half and full width mixed, half-width kana one cell",
       {4, 10},
       "a\x82\x60\xb1z\r",
       3,
       10,
       {'a', 0x4103, 0xC103, 0x00B1, 'z', ' '}},
      {"a lead byte without its trail at the end is dropped",
       {4, 10},
       "A\x82\r",
       3,
       10,
       {'A', ' ', ' '}},
      {"a PC-98 ruled-line character passes unchanged",
       {4, 10},
       "\x86\xa2\r",
       3,
       10,
       {0x240C, 0xA40C, ' '}},
      {"Backspace removes a whole character",
       {4, 10},
       "\x82\xa0"
       "b\b\bc\r",
       3,
       10,
       {'c', ' ', ' '}},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    // The cells typed over carry a mark of their own: the text must leave it.
    auto& attrs = rig.ed().sheet.attr_data;
    for (size_t k = 0; k < c.cells.size(); ++k)
      attrs[Sheet::cell_index(c.line, c.col) + k] = kAttrWordReverse;
    // Copied after the marks are set, so the comparison below covers them and every other cell.
    const auto attrs_before = attrs;
    rig.click(c.at.row, c.at.col);
    // Sent as raw bytes because a lone lead byte has no UTF-8 spelling.
    rig.type_sjis(c.typed);
    for (size_t k = 0; k < c.cells.size(); ++k) {
      const int cell = Sheet::cell_index(c.line, c.col) + static_cast<int>(k);
      EXPECT_EQ(rig.ed().sheet.edit_data[cell], c.cells[k]) << "cell " << k;
    }
    EXPECT_TRUE(rig.ed().sheet.attr_data == attrs_before);
    // The window shows what the sheet holds.
    for (int row = 2; row <= 16; ++row)
      EXPECT_EQ(rig.screen_row(row), rig.sheet_text(row - 1, 0, 80)) << "row " << row;
    detect_edits(rig.ed());
    EXPECT_EQ(rig.ed().startup.edited, 0xFF);
  }
}

TEST(CharacterInput, TypingOverHalfAFullWidthCharacterLeavesTheOtherHalf) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(5, 20, "あい");  // columns 20 to 23
  // Columns 21 and 22 are the right half of あ and the left half of い.
  type_at(rig, {6, 21}, "xy\r");
  EXPECT_EQ(rig.sheet_code(5, 20), 0x2204);  // left half of あ
  EXPECT_EQ(rig.sheet_code(5, 21), 'x');
  EXPECT_EQ(rig.sheet_code(5, 22), 'y');
  EXPECT_EQ(rig.sheet_code(5, 23), 0xA404);  // right half of い
}

TEST(CharacterInput, UnicodeWithoutAShiftJisFormIsRefusedAndTheRestKept) {
  Rig rig;
  rig.start();
  type_at(rig, {3, 0}, "地図😀ok\r");
  EXPECT_EQ(rig.sheet_text(2, 0, 7), "地図ok ");
}

TEST(CharacterInput, TheLineTakesAtMostFortyBytes) {
  Rig rig;
  rig.start();
  // After 39 bytes あ would make 41 and is refused whole; b still fits as byte 40, and c does not.
  type_at(rig, {3, 0}, std::string(39, 'a') + "あbc\r");  // the pair would pass byte 40
  EXPECT_EQ(rig.sheet_text(2, 0, 42), std::string(39, 'a') + "b  ");
}

TEST(CharacterInput, BelowTheLastLineTheTextRunsIntoTheOverflowLines) {
  Rig rig;
  rig.start();
  for (int k = 0; k < 42; ++k) rig.click(18, 0);
  ASSERT_EQ(rig.ed().sheet.top_line, kTopLineMax);
  const std::string rule = rig.screen_row(17);
  type_at(rig, {16, 78}, "ABCDE\r");
  EXPECT_EQ(rig.sheet_text(57, 78, 2), "AB");
  EXPECT_EQ(rig.sheet_text(58, 0, 3), "CDE");
  // Nothing of it shows or counts as an edit beyond line 57.
  EXPECT_EQ(rig.screen_row(17), rule);
  rig.ed().sheet.at(57, 78) = kBlankCell;
  rig.ed().sheet.at(57, 79) = kBlankCell;
  detect_edits(rig.ed());
  EXPECT_EQ(rig.ed().startup.edited, 0);
}

TEST(CharacterInput, AnEchoRunningOntoTheRuleLeavesTheRuleDrawn) {
  Rig rig;
  rig.start();
  const std::string rule = rig.screen_row(17);
  // Of the 31 digits, 20 fill columns 60 to 79 and 11 echo onto row 17, where the rule is.
  type_at(rig, {16, 60}, "0123456789012345678901234567890\r");
  EXPECT_EQ(rig.sheet_text(15, 60, 20), "01234567890123456789");
  EXPECT_EQ(rig.sheet_text(16, 0, 11), "01234567890");
  EXPECT_EQ(rig.screen_row(17), rule);
}

TEST(CharacterInput, IsNeverStartedInsideATool) {
  // Tools that pass a left click in the window on to the click classifier.
  struct Case {
    const char* name;
    void (*open)(Rig&);
    ToolMode mode;
  };
  const Case cases[] = {
      {"road direction box", [](Rig& r) { pick(r, MenuItem::LargeRoad); }, ToolMode::Road},
      {"range start point", open_range_select, ToolMode::Cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    c.open(rig);
    ASSERT_EQ(rig.ed().dispatch.tool_mode, c.mode);
    const Store before = sheet_snapshot(rig);
    rig.click(6, 12);
    EXPECT_NE(rig.screen_text(18, 12, 7), "文字入力モード");
    EXPECT_FALSE(rig.machine().console.cursor_visible);
    // Were an input open, this would put q into the sheet and change the snapshot.
    rig.type("q\r");
    EXPECT_EQ(rig.ed().dispatch.tool_mode, c.mode);
    EXPECT_TRUE(sheet_snapshot(rig) == before);
  }
}

}  // namespace
}  // namespace pk::test

// The cut tool's single-cell erase, 全消去 and the way the tool ends.
#include <gtest/gtest.h>

#include <array>

#include "core/sheet.h"
#include "cut_support.h"

namespace pk::test {
namespace {

struct EraseCase {
  const char* name;
  int top_line;
  int line, col;  // where the text is put
  const char* text;
  int click_row, click_col;
  int first_blank, last_blank;     // sheet cells (Sheet::cell_index) expected blank
  bool lone_right_halves = false;  // the sheet starts with two right halves
};

// A character that runs across the end of a line keeps its halves at
// column 79 and at column 0 of the next line.
const EraseCase kEraseCases[] = {
    {"HalfWidth", 1, 3, 10, "ABC", 4, 11, Sheet::cell_index(3, 11), Sheet::cell_index(3, 11)},
    {"LeftHalf", 1, 3, 10, "あい", 4, 12, Sheet::cell_index(3, 12), Sheet::cell_index(3, 13)},
    {"RightHalf", 1, 3, 10, "あい", 4, 13, Sheet::cell_index(3, 12), Sheet::cell_index(3, 13)},
    // The second あ's left half follows the first one's right half, whose
    // high byte plus 0x80 wraps to its own in eight bits: still a left half.
    {"LeftHalfAfterRightHalf", 1, 3, 10, "ああ", 4, 12, Sheet::cell_index(3, 12),
     Sheet::cell_index(3, 13)},
    {"SheetFirstCellLeftHalf", 1, 1, 0, "あい", 2, 0, 0, 1},
    // A lone right half at the sheet's first cell goes alone: the right
    // half after it belongs to no character of its own either.
    {"SheetFirstCellRightHalf", 1, 1, 0, "", 2, 0, 0, 0, true},
    {"RightHalfAcrossLineEnd", 1, 4, 78, "xあ", 6, 0, Sheet::cell_index(4, 79),
     Sheet::cell_index(5, 0)},
    {"SheetLastCellLeftHalf", 43, 57, 77, "xyあ", 16, 79, kSheetCells - 1, kSheetCells - 1},
    {"SheetLastCellRightHalf", 43, 57, 76, "xyあ", 16, 79, kSheetCells - 2, kSheetCells - 1},
};

class SingleCellErase : public ::testing::TestWithParam<EraseCase> {};

TEST_P(SingleCellErase, BlanksTheWholeCharacterAndNothingElse) {
  const EraseCase& c = GetParam();
  Rig rig;
  rig.start();
  rig.set_sheet_text(c.line, c.col, c.text);
  if (c.lone_right_halves) {
    rig.ed().sheet.edit_data[0] = full_width("あ").right;
    rig.ed().sheet.edit_data[1] = full_width("い").right;
    rig.ed().sheet.edit_data[2] = 'Z';
  }
  // Whatever lies behind line 57 must survive an erase at its last cell.
  rig.ed().sheet.edit_data[kSheetCells] = full_width("あ").right;
  rig.ed().sheet.top_line = c.top_line;
  refresh_edit_window(rig.ed());
  Store before = sheet_snapshot(rig);

  open_cut_tool(rig);
  rig.click(c.click_row, c.click_col);

  Store after = sheet_snapshot(rig);
  for (int i = 0; i < kStoreCells; ++i) {
    if (i >= c.first_blank && i <= c.last_blank) {
      EXPECT_EQ(after[i], kBlankCell) << "cell " << i;
    } else {
      EXPECT_EQ(after[i], before[i]) << "cell " << i;
    }
  }
  EXPECT_EQ(rig.screen_code(c.click_row, c.click_col), kBlankCell);
}

INSTANTIATE_TEST_SUITE_P(Cut, SingleCellErase, ::testing::ValuesIn(kEraseCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Halves that a range edge or a damaged file left without their partner:
// erasing one of them blanks that cell alone, never a neighbour's half.
TEST(CutErase, ABrokenCharacterIsErasedOneCellAtATime) {
  const CellPair a = full_width("あ"), i = full_width("い");
  const CellPair ka = full_width("ア");  // the same JIS column as あ, another row
  struct Case {
    const char* name;
    std::array<TextCode, 3> cells;  // sheet line 4, columns 10 to 12
    int click_col;
    int first_blank, last_blank;  // columns
  };
  const Case cases[] = {
      {"LoneLeftHalfBeforeHalfWidth", {a.left, 'X', 'Y'}, 10, 10, 10},
      {"LoneRightHalfBeforeCharacter", {i.right, a.left, a.right}, 10, 10, 10},
      {"WholeCharacterAfterLoneRightHalf", {i.right, a.left, a.right}, 12, 11, 12},
      {"LeftHalfOfOneRightHalfOfAnother", {a.left, ka.right, 'X'}, 10, 10, 10},
      {"RightHalfOfOneAfterLeftHalfOfAnother", {a.left, ka.right, 'X'}, 11, 11, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    rig.set_sheet_text(4, 9, "[   ]");
    for (int k = 0; k < 3; ++k) rig.ed().sheet.at(4, 10 + k) = c.cells[k];
    refresh_edit_window(rig.ed());
    open_cut_tool(rig);
    rig.click(5, c.click_col);
    for (int col = 9; col <= 13; ++col) {
      const bool blank = col >= c.first_blank && col <= c.last_blank;
      const TextCode was = col == 9 ? '[' : col == 13 ? ']' : c.cells[col - 10];
      EXPECT_EQ(rig.sheet_code(4, col), blank ? kBlankCell : was) << "col " << col;
    }
  }
}

TEST(CutErase, HeldButtonErasesEveryCellItPasses) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(4, 10, "ABあいCDEF");
  refresh_edit_window(rig.ed());
  open_cut_tool(rig);
  rig.drag({{5, 10}, {5, 11}, {5, 13}, {5, 14}, {5, 16}}, Btn::Left, 100);
  EXPECT_EQ(rig.sheet_text(4, 10, 10), "       DEF");
  EXPECT_EQ(rig.screen_text(5, 10, 10), "       DEF");
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Cut);
}

TEST(CutErase, HeldClickOnEraseAllAsksAndCancelKeepsEverything) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  rig.ed().paste.width = 2;
  rig.ed().paste.height = 1;
  rig.ed().paste.cells[0] = 'P';
  Store before = sheet_snapshot(rig);

  open_cut_tool(rig);
  rig.click(18, 14, Btn::Left, 400);  // held well past a pause
  EXPECT_EQ(sheet_snapshot(rig), before);
  EXPECT_EQ(rig.screen_text(24, 10, 67),
            "編集データを全部消去します．　Ｏｋ：左クリック　取消し：右クリック ");

  // A long right click over the window cancels; it must not go on to paste.
  rig.click(6, 30, Btn::Right, 400);
  EXPECT_EQ(sheet_snapshot(rig), before);
  EXPECT_EQ(rig.screen_text(24, 10, 70), std::string(70, ' '));
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  EXPECT_EQ(rig.screen_text(18, 10, 20), std::string(20, ' '));
  expect_window_shows_sheet(rig);
}

struct ConfirmCase {
  const char* name;
  Cell at;  // where the confirming click is held
};

// Held on after the tool has ended, the confirming click would reach the
// main loop: over カット it would start the cut tool again.
const ConfirmCase kConfirmCases[] = {
    {"OverTheWindow", {10, 40}},
    {"OverTheCutItem", {20, 74}},
};

class EraseAllConfirmed : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(EraseAllConfirmed, BlanksSheetOverflowAndAttributesAtThePress) {
  const ConfirmCase& c = GetParam();
  Rig rig;
  rig.start();
  fill_pattern(rig);
  Editor& ed = rig.ed();
  ed.sheet.at(60, 5) = 'Q';  // an overflow line
  ed.sheet.attr_data[Sheet::cell_index(30, 3)] = kAttrWordReverse;
  ed.sheet.attr_data[Sheet::cell_index(2, 3)] = kAttrWordReverse;
  refresh_edit_attributes(ed);
  ed.paste.width = 3;
  ed.paste.height = 2;
  for (int i = 0; i < 6; ++i) ed.paste.cells[i] = static_cast<TextCode>('a' + i);
  const PasteBuffer paste_before = ed.paste;
  std::vector<std::string> frame_before;
  for (int row = 17; row < 25; ++row) frame_before.push_back(rig.screen_row(row));

  open_cut_tool(rig);
  rig.click(18, 12);
  // The answer acts while its button is still down.
  rig.press_at(c.at.row, c.at.col);
  rig.wait_ms(300);
  for (TextCode code : ed.sheet.edit_data) ASSERT_EQ(code, kBlankCell);
  expect_no_highlight(rig);
  expect_window_shows_sheet(rig);
  EXPECT_EQ(rig.screen_text(24, 10, 70), std::string(70, ' '));
  for (int row = 17; row < 25; ++row) EXPECT_EQ(rig.screen_row(row), frame_before[row - 17]);
  rig.release();

  EXPECT_EQ(ed.paste.width, paste_before.width);
  EXPECT_EQ(ed.paste.height, paste_before.height);
  EXPECT_EQ(ed.paste.cells, paste_before.cells);
  // 全消去 ends the tool; the held confirming click starts nothing else.
  EXPECT_EQ(ed.dispatch.tool_mode, ToolMode::None);
  EXPECT_EQ(ed.dispatch.tool_active, 0);
  EXPECT_EQ(rig.screen_text(18, 10, 20), std::string(20, ' '));
}

INSTANTIATE_TEST_SUITE_P(Cut, EraseAllConfirmed, ::testing::ValuesIn(kConfirmCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(CutTool, ShowsItsBoxAndPutsTheFrameBackWhenItEnds) {
  Rig rig;
  rig.start();
  std::vector<std::string> frame_before;
  for (int row = 17; row < 25; ++row) frame_before.push_back(rig.screen_row(row));
  open_cut_tool(rig);
  EXPECT_EQ(rig.screen_text(17, 10, 20), "┌───────┬─────────┐ ");
  EXPECT_EQ(rig.screen_text(18, 10, 20), "│ 全消去│ 範囲指定│ ");
  EXPECT_EQ(rig.screen_text(19, 10, 20), "┼───────┴─┬───────┴─");
  EXPECT_EQ(rig.screen_attr(20, 72), kAttrReverse);
  EXPECT_EQ(rig.ed().dispatch.tool_active, 1);

  // A click on the cut box outside its two commands does nothing.
  rig.click(18, 29);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Cut);

  rig.click(8, 8, Btn::Right);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  EXPECT_EQ(rig.ed().dispatch.tool_active, 0);
  for (int row = 17; row < 25; ++row) EXPECT_EQ(rig.screen_row(row), frame_before[row - 17]);
  EXPECT_EQ(rig.screen_attr(20, 72), kAttrNormal);
}

// 全消去 answers on columns 11..18 and 範囲指定 on 19..28, one column to the
// right of their frames; the frame's outer columns do nothing.
TEST(CutTool, BoxHitAreasStartTheirCommands) {
  const std::string kNothing(38, ' ');
  const std::string kEraseAll = "編集データを全部消去します．　Ｏｋ：左";
  const std::string kRange = "  始点を選択して下さい．（左クリック）";
  const std::pair<int, const std::string&> kCases[] = {
      {10, kNothing}, {11, kEraseAll}, {18, kEraseAll}, {19, kRange}, {28, kRange}, {29, kNothing},
  };
  for (const auto& [col, row24] : kCases) {
    Rig rig;
    rig.start();
    open_cut_tool(rig);
    rig.click(18, col);
    // Row 24 from column 10, 38 cells: the prompt the click brought up.
    EXPECT_EQ(rig.screen_text(24, 10, 38), row24) << "column " << col;
    EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Cut) << "column " << col;
  }
}

TEST(CutTool, LongRightClickThatEndsTheToolDoesNotPaste) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  rig.ed().paste.width = 4;
  rig.ed().paste.height = 2;
  Store before = sheet_snapshot(rig);
  const std::string row18 = rig.screen_row(18);
  open_cut_tool(rig);
  rig.press_at(8, 8, Btn::Right);
  rig.wait_ms(500);
  // The box goes as the button goes down, not when it comes up.
  EXPECT_EQ(rig.screen_row(18), row18);
  EXPECT_EQ(rig.screen_attr(20, 72), kAttrNormal);
  rig.release(Btn::Right);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  EXPECT_EQ(sheet_snapshot(rig), before);
  expect_window_shows_sheet(rig);
}

TEST(CutTool, MenuClickEndsTheToolAndStartsTheItem) {
  Rig rig;
  rig.start();
  open_cut_tool(rig);
  // セーブ takes over; once its name entry is cancelled the cut box must be gone.
  rig.click(22, 66);
  rig.type("\r");
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  EXPECT_EQ(rig.screen_text(18, 10, 20), std::string(20, ' '));
  EXPECT_EQ(rig.screen_attr(20, 72), kAttrNormal);
}

}  // namespace
}  // namespace pk::test

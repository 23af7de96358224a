// Paste: the right-button drag in the edit window that previews the paste
// buffer's block and writes it where the button comes up.
#include <gtest/gtest.h>

#include "core/screen_layout.h"
#include "core/sheet.h"
#include "cut_support.h"

namespace pk::test {
namespace {

// Puts a block into the paste buffer, as a capture or a part call leaves
// it: one UTF-8 string a row, all of the same width in cells.
void set_block(Rig& rig, const std::vector<std::string>& rows) {
  PasteBuffer& pb = rig.ed().paste;
  std::vector<TextCode> cells;
  size_t width = 0;
  for (const auto& row : rows) {
    const std::string b = sjis(row);
    size_t before = cells.size();
    for (size_t i = 0; i < b.size(); ++i) {
      const uint8_t c = static_cast<uint8_t>(b[i]);
      if (is_sjis_lead(c)) {
        const CellPair p = sjis_to_text_code(c, static_cast<uint8_t>(b[++i]));
        cells.push_back(p.left);
        cells.push_back(p.right);
      } else {
        cells.push_back(c);
      }
    }
    width = cells.size() - before;
  }
  pb.width = static_cast<uint16_t>(width);
  pb.height = static_cast<uint16_t>(rows.size());
  std::copy(cells.begin(), cells.end(), pb.cells.begin());
}

// Presses the right button at a cell of the window and holds it long enough
// for the preview to be drawn.
void press_and_hold(Rig& rig, int row, int col) {
  rig.press_at(row, col, Btn::Right);
  rig.wait_ms(50);
}

TEST(Paste, RightClickWithoutMovingPastesAtTheCellBlanksIncluded) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  Editor& ed = rig.ed();
  ed.sheet.attr_data[Sheet::cell_index(4, 21)] = kAttrWordReverse;
  const auto attrs_before = ed.sheet.attr_data;
  set_block(rig, {"ab c", "dあe"});
  const PasteBuffer block = ed.paste;

  rig.click(5, 20, Btn::Right);
  EXPECT_EQ(rig.sheet_text(4, 20, 4), "ab c");
  EXPECT_EQ(rig.sheet_text(5, 20, 4), "dあe");
  EXPECT_EQ(rig.sheet_code(4, 19), pattern_code(4, 19));
  EXPECT_EQ(rig.sheet_code(4, 24), pattern_code(4, 24));
  EXPECT_EQ(rig.sheet_code(6, 20), pattern_code(6, 20));
  EXPECT_EQ(ed.sheet.attr_data, attrs_before);
  expect_window_shows_sheet(rig);

  // The block stays in the buffer and can be pasted again.
  EXPECT_EQ(ed.paste.width, block.width);
  EXPECT_EQ(ed.paste.height, block.height);
  EXPECT_EQ(ed.paste.cells, block.cells);
  EXPECT_EQ(ed.paste.row_skip, 0);
  rig.click(16, 0, Btn::Right);
  EXPECT_EQ(rig.sheet_text(15, 0, 4), "ab c");
  EXPECT_EQ(rig.sheet_text(16, 0, 4), "dあe");
}

TEST(Paste, EmptyBufferChangesNothing) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  const Store before = sheet_snapshot(rig);
  rig.click(5, 20, Btn::Right);
  rig.drag({{6, 10}, {8, 12}}, Btn::Right, 100);
  EXPECT_EQ(sheet_snapshot(rig), before);
  expect_window_shows_sheet(rig);
  EXPECT_EQ(rig.ed().paste.row_skip, 0);
}

TEST(Paste, BlockIsClippedAtColumn79) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  set_block(rig, {"0123あ6789", "ABCDEFGHIJ"});
  const CellPair a = full_width("あ");

  press_and_hold(rig, 5, 75);
  EXPECT_EQ(rig.screen_text(5, 75, 4), "0123");
  EXPECT_EQ(rig.screen_code(5, 79), a.left);
  EXPECT_EQ(rig.screen_text(6, 75, 5), "ABCDE");
  EXPECT_EQ(rig.screen_code(6, 0), pattern_code(5, 0));
  EXPECT_EQ(rig.screen_code(7, 0), pattern_code(6, 0));
  rig.release(Btn::Right);

  EXPECT_EQ(rig.sheet_text(4, 75, 4), "0123");
  EXPECT_EQ(rig.sheet_code(4, 79), a.left);
  EXPECT_EQ(rig.sheet_text(5, 75, 5), "ABCDE");
  EXPECT_EQ(rig.sheet_code(5, 0), pattern_code(5, 0));
  EXPECT_EQ(rig.sheet_code(6, 0), pattern_code(6, 0));
  EXPECT_EQ(rig.ed().paste.row_skip, 10);
}

TEST(Paste, BlockIsClippedAtTheWindowAndAtLine57) {
  Rig rig;
  rig.start();
  std::vector<std::string> rows;
  for (int r = 0; r < 15; ++r) rows.push_back(std::string(1, static_cast<char>('a' + r)) + "xyz");
  set_block(rig, rows);
  const std::string rule = rig.screen_row(17);

  // The preview ends at the window's last row.
  press_and_hold(rig, 10, 0);
  for (int row = 10; row <= 16; ++row)
    EXPECT_EQ(rig.screen_text(row, 0, 4), rows[static_cast<size_t>(row - 10)]);
  EXPECT_EQ(rig.screen_row(17), rule);
  rig.release(Btn::Right);
  EXPECT_EQ(rig.sheet_text(23, 0, 4), "oxyz");  // the sheet takes all 15 rows

  rig.ed().sheet.edit_data.fill(kBlankCell);
  rig.ed().sheet.top_line = 43;
  refresh_edit_window(rig.ed());
  press_and_hold(rig, 16, 0);
  EXPECT_EQ(rig.screen_text(16, 0, 4), "axyz");
  EXPECT_EQ(rig.screen_row(17), rule);
  rig.release(Btn::Right);
  EXPECT_EQ(rig.sheet_text(57, 0, 4), "axyz");
  for (int i = 0; i < kStoreCells; ++i) {
    if (i >= Sheet::cell_index(57, 0) && i < Sheet::cell_index(57, 4)) continue;
    ASSERT_EQ(rig.ed().sheet.edit_data[i], kBlankCell) << "cell " << i;
  }
}

struct ScrollCase {
  const char* name;
  int hold_row;
  int direction;  // -1 towards line 1, +1 towards line 57
};

class PasteScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(PasteScroll, HoldingOutsideTheWindowScrollsAndThePreviewFollowsBack) {
  const ScrollCase& c = GetParam();
  Rig rig;
  rig.start();
  fill_pattern(rig);
  rig.ed().sheet.top_line = 20;
  refresh_edit_window(rig.ed());
  set_block(rig, {"#$%", "&'("});

  press_and_hold(rig, 5, 30);
  rig.move(c.hold_row, 30);
  rig.wait_ms(600);
  const int top = rig.ed().sheet.top_line;
  EXPECT_GE((top - 20) * c.direction, 3);
  EXPECT_LE((top - 20) * c.direction, 8);
  expect_window_shows_sheet(rig);  // no preview while outside

  rig.move(7, 30);
  EXPECT_EQ(rig.ed().sheet.top_line, top);
  EXPECT_EQ(rig.screen_text(7, 30, 3), "#$%");
  EXPECT_EQ(rig.screen_text(8, 30, 3), "&'(");
  EXPECT_EQ(rig.screen_code(5, 30), pattern_code(top + 3, 30));
  rig.release(Btn::Right);
  EXPECT_EQ(rig.sheet_text(top + 5, 30, 3), "#$%");
  EXPECT_EQ(rig.sheet_text(top + 6, 30, 3), "&'(");
}

INSTANTIATE_TEST_SUITE_P(Paste, PasteScroll,
                         ::testing::Values(ScrollCase{"Above", 1, -1}, ScrollCase{"Below", 20, +1}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(Paste, ReleaseOutsideTheWindowWritesNothing) {
  const Cell kTargets[] = {{20, 30}, {24, 30}, {1, 40}, {0, 40}, {17, 5}};
  for (const Cell& at : kTargets) {
    Rig rig;
    rig.start();
    fill_pattern(rig);
    rig.ed().sheet.top_line = 20;
    refresh_edit_window(rig.ed());
    set_block(rig, {"#$%", "&'("});
    const Store before = sheet_snapshot(rig);
    rig.drag({{5, 30}, at}, Btn::Right, 50);
    EXPECT_EQ(sheet_snapshot(rig), before) << "released at row " << at.row;
    expect_window_shows_sheet(rig);
  }
}

// The drag scrolls up while it is over the status bar; the Help and lock
// boxes there stay shut, and the block is still put where it comes back.
TEST(Paste, DraggingOverTheStatusBarOpensNeitherBox) {
  for (const int box_col : {kHelpBox.first_col + 1, kLockBox.first_col + 3}) {
    SCOPED_TRACE(box_col);
    Rig rig;
    rig.start();
    fill_pattern(rig);
    rig.ed().sheet.top_line = 20;
    refresh_edit_window(rig.ed());
    set_block(rig, {"#$%"});
    const std::string boxes =
        rig.screen_text(0, kHelpBox.first_col, kLockBox.last_col + 1 - kHelpBox.first_col);

    press_and_hold(rig, 5, 30);
    rig.move(0, box_col);
    rig.wait_ms(100);
    rig.move(7, 30);
    const int top = rig.ed().sheet.top_line;
    rig.release(Btn::Right);
    EXPECT_EQ(rig.ed().lock.mode, kLockFree);
    EXPECT_EQ(rig.ed().dispatch.help_guard, 0);
    EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
    EXPECT_EQ(rig.sheet_text(top + 5, 30, 3), "#$%");
    EXPECT_EQ(rig.screen_text(0, kHelpBox.first_col, kLockBox.last_col + 1 - kHelpBox.first_col),
              boxes);
    expect_window_shows_sheet(rig);
  }
}

struct LockCase {
  const char* name;
  uint8_t mode;
  int line, col;  // where a drag from (5, 30) to (12, 40) puts the block
};

class PasteLock : public ::testing::TestWithParam<LockCase> {};

TEST_P(PasteLock, BlockStaysOnTheLockedRowOrColumn) {
  const LockCase& c = GetParam();
  Rig rig;
  rig.start();
  set_block(rig, {"#$"});
  rig.ed().lock.mode = c.mode;
  rig.ed().lock.row = 9;
  rig.ed().lock.col = 50;
  rig.drag({{5, 30}, {8, 35}, {12, 40}}, Btn::Right, 60);
  EXPECT_EQ(rig.sheet_text(c.line, c.col, 2), "#$");
  int written = 0;
  for (TextCode code : rig.ed().sheet.edit_data) written += code != kBlankCell;
  EXPECT_EQ(written, 2);
}

INSTANTIATE_TEST_SUITE_P(Paste, PasteLock,
                         ::testing::Values(LockCase{"Free", kLockFree, 11, 40},
                                           LockCase{"VLock", kLockVertical, 8, 40},
                                           LockCase{"HLock", kLockHorizontal, 11, 50}),
                         [](const auto& tc) { return std::string(tc.param.name); });

struct OversizedCase {
  const char* name;
  uint16_t width, height;
  int row, col;   // where the right click is
  int full_rows;  // rows drawn with row_cells cells each
  int row_cells;
  int partial_cells;  // cells of the one row after them (0: none)
};

// A parts file can claim any width and height. Nothing past the buffer's
// 1,200 cells is read, no more than 15 rows are drawn, and the columns stop
// at 79 as for any block.
const OversizedCase kOversized[] = {
    {"Width100Height60", 100, 60, 2, 0, 12, 80, 0},
    {"Width81", 81, 15, 2, 0, 14, 80, 66},
    {"Height40", 10, 40, 2, 0, 15, 10, 0},
    {"Largest", 65535, 65535, 5, 79, 1, 1, 0},
    {"Width200AtColumn70", 200, 15, 3, 70, 6, 10, 0},
};

class PasteOversized : public ::testing::TestWithParam<OversizedCase> {};

TEST_P(PasteOversized, ClipsToTheBufferAndTouchesNothingOutside) {
  const OversizedCase& c = GetParam();
  Rig rig;
  rig.start();
  PasteBuffer& pb = rig.ed().paste;
  for (int k = 0; k < kPasteCells; ++k) pb.cells[k] = static_cast<TextCode>('A' + k % 26);
  pb.width = c.width;
  pb.height = c.height;
  const PasteBuffer block = pb;

  // The cell that block row r, column n puts at (line or screen row + r,
  // column + n), or blank where nothing may be drawn.
  auto expected = [&](int r, int n) -> TextCode {
    const int cells = r < c.full_rows ? c.row_cells : r == c.full_rows ? c.partial_cells : 0;
    if (n >= cells) return kBlankCell;
    return block.cells[static_cast<size_t>(r * c.width + n)];
  };

  press_and_hold(rig, c.row, c.col);
  for (int row = kWindowFirstRow; row <= kWindowLastRow; ++row)
    for (int col = 0; col < kSheetCols; ++col) {
      const int r = row - c.row, n = col - c.col;
      const TextCode want = r >= 0 && n >= 0 ? expected(r, n) : kBlankCell;
      ASSERT_EQ(rig.screen_code(row, col), want) << "preview row " << row << " col " << col;
    }
  rig.release(Btn::Right);

  const int line0 = c.row - 1;
  for (int i = 0; i < kStoreCells; ++i) {
    const int r = i / kSheetCols + 1 - line0, n = i % kSheetCols - c.col;
    const TextCode want = r >= 0 && n >= 0 ? expected(r, n) : kBlankCell;
    ASSERT_EQ(rig.ed().sheet.edit_data[i], want) << "sheet cell " << i;
  }
  EXPECT_EQ(pb.width, block.width);
  EXPECT_EQ(pb.height, block.height);
  EXPECT_EQ(pb.cells, block.cells);
  EXPECT_EQ(pb.row_skip, static_cast<uint16_t>(2 * (c.width - c.row_cells)));
}

INSTANTIATE_TEST_SUITE_P(Paste, PasteOversized, ::testing::ValuesIn(kOversized),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace pk::test

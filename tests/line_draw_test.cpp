// Line drawing: the cells a line covers, and the line tool driven with
// clicks: the blinking preview, the commit, the drop and the way out.
#include "tools/line_draw.h"

#include <gtest/gtest.h>

#include <vector>

#include "palette_support.h"

namespace pk::test {
namespace {

// The worked examples' cells, each {row, column} as CellPos and the rig's
// Cell hold them.
using Cells = std::vector<CellPos>;

// Cells of one column (or one row) in order: columns `from`..`to` on `row`.
void row_run(Cells& out, int row, int from, int to, int step = 1) {
  for (int c = from; c <= to; c += step)
    out.push_back({.row = static_cast<uint8_t>(row), .col = static_cast<uint8_t>(c)});
}
// Rows `from`..`to` (either way) in column `col`.
void col_run(Cells& out, int col, int from, int to) {
  const int step = from <= to ? 1 : -1;
  for (int r = from;; r += step) {
    out.push_back({.row = static_cast<uint8_t>(r), .col = static_cast<uint8_t>(col)});
    if (r == to) break;
  }
}

struct LineCase {
  const char* name;
  PaletteKind kind;
  CellPos p, q;
  Cells cells;
};

std::vector<LineCase> line_cases() {
  constexpr auto H = PaletteKind::Half, F = PaletteKind::Full;
  std::vector<LineCase> cases;
  auto add = [&](const char* name, PaletteKind kind, CellPos p, CellPos q, auto fill) {
    Cells cells;
    fill(cells);
    cases.push_back({name, kind, p, q, cells});
  };
  add("Diagonal", H, {5, 10}, {9, 14}, [](Cells& c) {
    c = {{6, 10}, {7, 11}, {8, 12}, {9, 13}, {9, 14}};
  });
  add("Shallow", H, {2, 0}, {3, 10}, [](Cells& c) {
    row_run(c, 2, 0, 8);
    row_run(c, 3, 9, 10);
  });
  add("SteepWithGaps", H, {2, 10}, {12, 12}, [](Cells& c) {
    col_run(c, 10, 3, 7);
    col_run(c, 11, 8, 12);
    col_run(c, 12, 12, 12);
  });
  add("Up", H, {10, 20}, {6, 24}, [](Cells& c) {
    c = {{9, 20}, {8, 21}, {7, 22}, {6, 23}, {6, 24}};
  });
  // The truncated slope keeps every column but the last on P's row; the
  // last one lands on Q's row, so the line ends where the user clicked.
  add("LongShallowEndsOnQ", H, {2, 0}, {3, 79}, [](Cells& c) {
    row_run(c, 2, 0, 78);
    row_run(c, 3, 79, 79);
  });
  add("LongShallowUpEndsOnQ", H, {16, 0}, {15, 79}, [](Cells& c) {
    row_run(c, 16, 0, 78);
    row_run(c, 15, 79, 79);
  });
  add("OneCell", H, {5, 5}, {5, 5}, [](Cells& c) { c = {{5, 5}}; });
  add("Horizontal", H, {7, 3}, {7, 8}, [](Cells& c) { row_run(c, 7, 3, 8); });
  add("VerticalDown", H, {4, 6}, {9, 6}, [](Cells& c) { col_run(c, 6, 4, 9); });
  add("VerticalUp", H, {9, 6}, {4, 6}, [](Cells& c) { col_run(c, 6, 9, 4); });
  add("FullWidth", F, {4, 10}, {2, 16}, [](Cells& c) { c = {{4, 10}, {3, 12}, {3, 14}, {2, 16}}; });
  add("FullWidthHorizontal", F, {3, 2}, {3, 8}, [](Cells& c) { row_run(c, 3, 2, 8, 2); });
  add("FullWidthLongShallowEndsOnQ", F, {2, 0}, {3, 78}, [](Cells& c) {
    row_run(c, 2, 0, 76, 2);
    row_run(c, 3, 78, 78);
  });
  return cases;
}

std::string show(const Cells& cells) {
  std::string s;
  for (CellPos c : cells) s += "(" + std::to_string(c.row) + "," + std::to_string(c.col) + ")";
  return s;
}

TEST(LineCells, EveryCaseGivesItsCellsInDrawingOrder) {
  for (const LineCase& c : line_cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(show(line_cells(c.p, c.q, c.kind)), show(c.cells));
  }
}

constexpr uint16_t kPreviewAttr = 0xC3;

// The sub-menu in line mode with `entry` of the `kind` palette selected.
void line_mode(Rig& rig, int entry, PaletteKind kind = PaletteKind::Half) {
  open_sub_menu(rig);
  if (kind == PaletteKind::Full) rig.click(kKindBox.row, kKindBox.col);
  rig.click(kLineLabel.row, kLineLabel.col);
  choose_entry(rig, entry);
}

// The window's cells shown with the preview attribute, as (row, column).
std::string marked(const Rig& rig) {
  Cells cells;
  for (int row = kWindowFirstRow; row <= kWindowLastRow; ++row)
    for (int col = 0; col < kScreenCols; ++col)
      if (rig.screen_attr(row, col) == kPreviewAttr)
        cells.push_back({static_cast<uint8_t>(row), static_cast<uint8_t>(col)});
  return show(cells);
}

// The sheet's cells that are not blank, as (screen row, column) at top line 1.
std::string drawn(const Rig& rig) {
  Cells cells;
  for (int line = 1; line <= kWindowRows; ++line)
    for (int col = 0; col < kSheetCols; ++col)
      if (rig.sheet_code(line, col) != kBlankCell)
        cells.push_back({static_cast<uint8_t>(line + 1), static_cast<uint8_t>(col)});
  return show(cells);
}

const char* const kBar =
    "  色変更    点描画    線描画    左移動   右移動   上移動   下移動   レイアウト  ";

TEST(LineTool, PreviewsBlinkingOnTheScreenOnlyThenTheCommitWritesTheLine) {
  Rig rig;
  rig.start();
  line_mode(rig, 4);  // #
  rig.click(5, 10);   // the start: a mark on the screen only
  EXPECT_EQ(marked(rig), "(5,10)");
  EXPECT_EQ(rig.screen_text(5, 10, 1), "#");
  EXPECT_EQ(rig.sheet_text(4, 10, 1), " ");
  EXPECT_EQ(rig.screen_text(kHintRow, kBarShiftLeft.label_col, 46),
            std::string("終点を選択して下さい．（左クリック）") + "          ");

  rig.click(9, 14);  // the end: the whole line previewed
  EXPECT_EQ(marked(rig), "(5,10)(6,10)(7,11)(8,12)(9,13)(9,14)");
  EXPECT_EQ(rig.screen_text(kHintRow, kBarShiftLeft.label_col, 46),
            std::string("確定：左クリック　　取り消し：右クリック") + "      ");
  EXPECT_EQ(drawn(rig), "");
  for (uint16_t w : rig.ed().sheet.attr_data) ASSERT_EQ(w, kAttrWordNormal);

  rig.click(12, 60);  // the commit, anywhere
  EXPECT_EQ(drawn(rig), "(5,10)(6,10)(7,11)(8,12)(9,13)(9,14)");
  EXPECT_EQ(rig.sheet_text(5, 10, 2), "# ");
  EXPECT_EQ(marked(rig), "");
  expect_window_shows_sheet(rig);
  EXPECT_EQ(rig.screen_row(24), kBar);
  // Still in line mode with the same entry.
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::SubMenu);
  EXPECT_EQ(rig.ed().palette.draw_mode, DrawMode::Line);
  EXPECT_EQ(reversed_entry(rig), 4);
}

TEST(LineTool, ALineRunsFromItsLeftEndWhicheverEndWasClickedFirst) {
  struct Case {
    const char* name;
    Cell start, end;
    const char* drawn;  // the sheet in reading order
  };
  const char* const kDown = "(5,10)(6,10)(7,11)(8,12)(9,13)(9,14)";
  const char* const kUp = "(6,23)(6,24)(7,22)(8,21)(9,20)(10,20)";
  for (const Case& c :
       {Case{"Down", {5, 10}, {9, 14}, kDown}, Case{"DownMirrored", {9, 14}, {5, 10}, kDown},
        Case{"Up", {10, 20}, {6, 24}, kUp}, Case{"UpMirrored", {6, 24}, {10, 20}, kUp},
        Case{"OneCell", {7, 7}, {7, 7}, "(7,7)"},
        Case{"VerticalUp", {9, 3}, {6, 3}, "(6,3)(7,3)(8,3)(9,3)"}}) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    line_mode(rig, 0);
    rig.click(c.start.row, c.start.col);
    rig.click(c.end.row, c.end.col);
    rig.click(c.end.row, c.end.col);
    EXPECT_EQ(drawn(rig), c.drawn);
  }
}

TEST(LineTool, TheFullWidthFormKeepsEveryCharacterInAnEvenColumn) {
  Rig rig;
  rig.start();
  line_mode(rig, 2, PaletteKind::Full);  // →
  rig.click(4, 11);                      // S = (10, 4)
  EXPECT_EQ(marked(rig), "(4,10)(4,11)");
  rig.click(2, 17);  // E = (16, 2): P = S, the line runs up
  EXPECT_EQ(marked(rig), "(2,16)(2,17)(3,12)(3,13)(3,14)(3,15)(4,10)(4,11)");
  rig.click(10, 40);
  EXPECT_EQ(rig.sheet_text(3, 10, 2), "→");
  EXPECT_EQ(rig.sheet_text(2, 12, 4), "→→");
  EXPECT_EQ(rig.sheet_text(1, 16, 2), "→");
  EXPECT_EQ(drawn(rig), "(2,16)(2,17)(3,12)(3,13)(3,14)(3,15)(4,10)(4,11)");
}

TEST(LineTool, ARightClickDropsThePreviewAndAsksAgainFromTheSameStart) {
  Rig rig;
  rig.start();
  line_mode(rig, 0);
  rig.click(5, 10);
  rig.click(5, 20);
  ASSERT_EQ(marked(rig), "(5,10)(5,11)(5,12)(5,13)(5,14)(5,15)(5,16)(5,17)(5,18)(5,19)(5,20)");
  rig.click(5, 20, Btn::Right);  // dropped: only the start's mark is left
  EXPECT_EQ(marked(rig), "(5,10)");
  // Nothing of the longer prompt before it is left.
  EXPECT_EQ(rig.screen_text(kHintRow, kBarShiftLeft.label_col, 46),
            std::string("終点を選択して下さい．（左クリック）") + "          ");
  EXPECT_EQ(rig.screen_text(5, 11, 10), std::string(10, ' '));
  rig.click(7, 10);
  rig.click(7, 10);
  EXPECT_EQ(drawn(rig), "(5,10)(6,10)(7,10)");
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::SubMenu);
}

TEST(LineTool, WaitingForTheEndPointIgnoresClicksOutsideTheWindow) {
  Rig rig;
  rig.start();
  line_mode(rig, 0);
  rig.click(5, 10);
  rig.click(18, 30);  // the palette row: not an end point, not an entry
  rig.click(kExitCell);  // 終　了 neither
  EXPECT_FALSE(rig.exited());
  EXPECT_EQ(marked(rig), "(5,10)");
  EXPECT_EQ(reversed_entry(rig), 0);
  rig.click(5, 12);
  rig.click(5, 12);
  EXPECT_EQ(drawn(rig), "(5,10)(5,11)(5,12)");
}

TEST(LineTool, ARightClickWhileWaitingLeavesTheLineToolAndActsOnTheCommandBar) {
  struct Case {
    const char* name;
    Cell at;
    DrawMode mode_after;
  };
  for (const Case& c : {Case{"InTheWindow", {9, 40}, DrawMode::Line},
                        Case{"OnPointDrawing", kPointLabel, DrawMode::Point}}) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    line_mode(rig, 0);
    rig.click(5, 10);
    rig.click(c.at.row, c.at.col, Btn::Right);
    EXPECT_EQ(drawn(rig), "");
    EXPECT_EQ(marked(rig), "");
    EXPECT_EQ(rig.ed().palette.draw_mode, c.mode_after);
    EXPECT_EQ(bar_attr(rig, c.mode_after == DrawMode::Point ? kBarPoint : kBarLine), kAttrReverse);
    EXPECT_EQ(rig.screen_text(kHintRow, kBarShiftLeft.label_col, 46), "左移動   右移動   上移動   下移動   レイアウト");
    // The tool goes on with the same entry.
    EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::SubMenu);
    EXPECT_EQ(reversed_entry(rig), 0);
    rig.click(12, 50);
    if (c.mode_after == DrawMode::Point) {
      EXPECT_EQ(rig.sheet_text(11, 50, 1), "-");
    }
  }
}

}  // namespace
}  // namespace pk::test

// The one map of the text screen: which row holds what, the menu's entries
// with their hit columns and labels, the status bar's boxes, and the
// conversions between cells, pixels and sheet lines. The frame, the click
// dispatch, every label print and the tests read it; a new menu entry adds
// a row here.
#pragma once

#include <cstdint>

#include "core/dispatch_state.h"
#include "core/mouse_state.h"
#include "core/sheet_state.h"

namespace pk {

// The named rows, top to bottom. The edit window's rows 2..16 are
// kWindowFirstRow..kWindowLastRow beside the sheet.
inline constexpr int kStatusRow = 0;      // line number, Help, lock box, title
inline constexpr int kTopRuleRow = 1;     // the rule above the window
inline constexpr int kRuleRow = 17;       // the rule under the window, where panels open
inline constexpr int kPromptRow = 18;     // prompts and the tools' panels
inline constexpr int kMenuTopRow = 19;    // the menu box's top border
inline constexpr int kMenuUpperRow = 20;  // 大きな道 .. カット
inline constexpr int kMenuLowerRow = 22;  // 交差点大 .. 終了
inline constexpr int kHintRow = 24;       // hints and the tools' command bars

// Prompts stand from this column of the prompt row; hints, and the lock
// selection's requests, from kHintCol.
inline constexpr int kPromptCol = 12;
inline constexpr int kHintCol = 19;
// A row's text right of the scroll arrow in columns 0-1.
inline constexpr int kRowTextCol = 2;
inline constexpr int kRowTextCells = 77;

// A run of cells on one row, both ends included.
struct ScreenArea {
  uint8_t row, first_col, last_col;
  constexpr bool contains(int r, int c) const {
    return r == row && c >= first_col && c <= last_col;
  }
  constexpr bool contains(CellPos c) const { return contains(c.row, c.col); }
};

// A menu entry: what a left click on its area chooses, and its label.
// Each area is the label and the inner cell of the box line on either side.
struct MenuEntry {
  MenuItem item;
  ScreenArea area;
  uint8_t label_col;
  const char* label_utf8;
};

// clang-format off
inline constexpr MenuEntry kMenuEntries[] = {
    {MenuItem::LargeRoad,      {kMenuUpperRow, 11, 20}, 12, "大きな道"},
    {MenuItem::NormalRoad,     {kMenuUpperRow, 21, 30}, 22, "普通の道"},
    {MenuItem::SmallRoad,      {kMenuUpperRow, 31, 40}, 32, "小さな道"},
    {MenuItem::LargeHouse,     {kMenuUpperRow, 41, 50}, 42, "大きな家"},
    {MenuItem::NormalHouse,    {kMenuUpperRow, 51, 60}, 52, "普通の家"},
    {MenuItem::SmallHouse,     {kMenuUpperRow, 61, 70}, 62, "小さな家"},
    {MenuItem::Cut,            {kMenuUpperRow, 71, 79}, 72, "カット"},
    {MenuItem::LargeCrossing,  {kMenuLowerRow, 11, 20}, 12, "交差点大"},
    {MenuItem::MiddleCrossing, {kMenuLowerRow, 21, 30}, 22, "交差点中"},
    {MenuItem::SmallCrossing,  {kMenuLowerRow, 31, 40}, 32, "交差点小"},
    {MenuItem::SubMenu,        {kMenuLowerRow, 41, 54}, 42, "サブメニュー"},
    {MenuItem::Load,           {kMenuLowerRow, 55, 62}, 56, "ロード"},
    {MenuItem::Save,           {kMenuLowerRow, 63, 70}, 64, "セーブ"},
};
// clang-format on

// 終了 ends the program on a left click and launches the external editor
// on a right one; it chooses no MenuItem.
inline constexpr MenuEntry kExitEntry{MenuItem::None, {kMenuLowerRow, 71, 79}, 72, "終　了"};
// The two halves of the box's title, left of the entries.
inline constexpr int kMenuTitleCol = 2;
inline constexpr const char* kMenuTitleUpper = "編集　　";
inline constexpr const char* kMenuTitleLower = "メニュー";

// A right click here asks for the data directory: the ロード and セーブ
// entries and the box line before them.
inline constexpr ScreenArea kDataDirectoryArea{kMenuLowerRow, 54, 70};

// The sub-menu's command bar on the hint row: each entry's hit area and
// label, left to right. What each does is the tools' (tools/command_bar.cpp).
struct BarLabel {
  ScreenArea area;
  uint8_t label_col;
  const char* label_utf8;
};
inline constexpr BarLabel kBarPoint{{kHintRow, 12, 17}, 12, "点描画"};
inline constexpr BarLabel kBarLine{{kHintRow, 22, 27}, 22, "線描画"};
inline constexpr BarLabel kBarShiftLeft{{kHintRow, 32, 37}, 32, "左移動"};
inline constexpr BarLabel kBarShiftRight{{kHintRow, 41, 46}, 41, "右移動"};
inline constexpr BarLabel kBarShiftUp{{kHintRow, 50, 55}, 50, "上移動"};
inline constexpr BarLabel kBarShiftDown{{kHintRow, 59, 64}, 59, "下移動"};
inline constexpr BarLabel kBarLayout{{kHintRow, 68, 77}, 68, "レイアウト"};

// The status bar: the scroll arrows at either end of the window, the Help
// box and the lock box with its label.
inline constexpr ScreenArea kScrollUpArea{kStatusRow, 0, 1};
inline constexpr ScreenArea kScrollDownArea{kPromptRow, 0, 1};
inline constexpr ScreenArea kHelpBox{kStatusRow, 7, 10};
inline constexpr ScreenArea kLockBox{kStatusRow, 11, 18};
inline constexpr int kLockLabelCol = 10;
// The sub-menu bar's 色変更 entry, which opens the colour panel.
inline constexpr ScreenArea kColourEntry{kHintRow, 2, 7};
// The two digits of the sheet line under the pointer.
inline constexpr int kLineNumberCol = 2;

inline constexpr bool on_help_box(CellPos c) { return kHelpBox.contains(c); }
inline constexpr bool on_lock_box(CellPos c) { return kLockBox.contains(c); }

// The entry of a MenuItem (1..13).
constexpr const MenuEntry& menu_entry(MenuItem item) {
  for (const auto& e : kMenuEntries)
    if (e.item == item) return e;
  return kExitEntry;
}
// The entry whose area holds (row, col), if any; 終了 is not among them.
constexpr const MenuEntry* menu_entry_at(int row, int col) {
  for (const auto& e : kMenuEntries)
    if (e.area.contains(row, col)) return &e;
  return nullptr;
}

// Cells are 8 x 16 pixels.
inline constexpr int kCellWidthPx = 8;
inline constexpr int kCellHeightPx = 16;
// The pixel rows of a screen row, top and bottom.
constexpr int row_top_px(int row) { return row * kCellHeightPx; }
constexpr int row_bottom_px(int row) { return row * kCellHeightPx + kCellHeightPx - 1; }
// The pixel column of a cell's left edge.
constexpr int col_left_px(int col) { return col * kCellWidthPx; }
// The cell holding a pixel.
constexpr int row_of_px(int y) { return y / kCellHeightPx; }
constexpr int col_of_px(int x) { return x / kCellWidthPx; }

// The sheet line shown on a screen row of the edit window, and back.
constexpr int sheet_line_of_row(int top_line, int row) { return top_line + row - kWindowFirstRow; }
constexpr int screen_row_of_line(int top_line, int line) {
  return line - top_line + kWindowFirstRow;
}

}  // namespace pk

// The sheet the user draws on (EditData, 57 lines of 80 cells and 9
// overflow lines behind them), its attribute plane (AttrData) and the top
// line of the 15-line edit window. Cells are addressed as the tools do:
// (line - 1) * 80 + column, so the cell after column 79 is column 0 of the
// next line.
#pragma once

#include <array>
#include <cstdint>

#include "platform/text_code.h"

namespace pk {

inline constexpr int kSheetLines = 57;
inline constexpr int kOverflowLines = 9;
inline constexpr int kSheetCols = 80;
inline constexpr int kSheetCells = kSheetLines * kSheetCols;                     // 4,560
inline constexpr int kStoreCells = (kSheetLines + kOverflowLines) * kSheetCols;  // 5,280
inline constexpr int kWindowRows = 15;
inline constexpr int kWindowFirstRow = 2;
inline constexpr int kWindowLastRow = 16;
inline constexpr int kTopLineMax = kSheetLines - kWindowRows + 1;  // 43

// Screen rows 2..16 show the sheet.
inline constexpr bool in_edit_window(int row) {
  return row >= kWindowFirstRow && row <= kWindowLastRow;
}
inline constexpr uint16_t kAttrWordNormal = 0x00E1;
inline constexpr uint16_t kAttrWordReverse = 0x00E5;

struct Sheet {
  Sheet() {
    edit_data.fill(kBlankCell);
    attr_data.fill(kAttrWordNormal);
  }
  std::array<TextCode, kStoreCells> edit_data;  // EditData with its overflow lines
  std::array<uint16_t, kSheetCells> attr_data;  // AttrData
  int top_line = 1;

  // The cell index of (line, column); lines 1..66, columns 0..79.
  static constexpr int cell_index(int line, int col) { return (line - 1) * kSheetCols + col; }
  TextCode& at(int line, int col) { return edit_data[cell_index(line, col)]; }
  TextCode at(int line, int col) const { return edit_data[cell_index(line, col)]; }
};

}  // namespace pk

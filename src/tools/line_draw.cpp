// Line drawing: a straight line of the selected palette character between
// two clicked cells, shown as a blinking preview before it is written.
//
// A line always runs from its left end P to its right end Q. Each column
// steps down (or up) by the slope, held in hundredths; the rows a steep
// step jumps over are filled in as gap cells in the same column.
#include "tools/line_draw.h"

#include <cstdlib>

#include "tools/two_point_tool.h"

namespace pk {
namespace {

// P is whichever end lies further left; equal columns keep the start. The
// preview marks the line's cells after the start's mark, the commit writes P
// first and then them.
TwoPointShape line_shape(CellPos s, CellPos e, PaletteKind kind) {
  const bool e_right = e.col >= s.col;
  const CellPos p = e_right ? s : e, q = e_right ? e : s;
  TwoPointShape shape{line_cells(p, q, kind), {p}};
  shape.commit.insert(shape.commit.end(), shape.preview.begin(), shape.preview.end());
  return shape;
}

}  // namespace

std::vector<CellPos> line_cells(CellPos p, CellPos q, PaletteKind kind) {
  std::vector<CellPos> cells;
  const int step_row = p.row <= q.row ? 1 : -1;
  const bool down = step_row > 0;
  if (p.col == q.col) {
    for (int r = p.row;; r += step_row) {
      cells.push_back({.row = static_cast<uint8_t>(r), .col = p.col});
      if (r == q.row) break;
    }
    return cells;
  }
  const int col_step = kind == PaletteKind::Full ? 2 : 1;
  const int n = (q.col - p.col) / col_step;
  const int slope = 100 * std::abs(p.row - q.row) / n;  // hundredths, truncated
  const int whole = slope / 100, hundredths = slope % 100;
  int prev = p.row;
  for (int i = 1; i <= n + 1; ++i) {
    const auto col = static_cast<uint8_t>(p.col + col_step * (i - 1));
    int r = p.row + step_row * (i * whole + i * hundredths / 100);
    if (down ? r > q.row : r < q.row) r = q.row;
    // The truncated slope can leave a long shallow line a row short of Q;
    // the last column is Q's own, so it ends on Q's row.
    if (i == n + 1) r = q.row;
    for (int g = prev + step_row; prev != r && g != r; g += step_row)
      cells.push_back({.row = static_cast<uint8_t>(g), .col = col});
    cells.push_back({.row = static_cast<uint8_t>(r), .col = col});
    prev = r;
  }
  return cells;
}

void line_tool(Editor& ed, PaletteKind kind, int entry) {
  run_two_point_tool(ed, kind, entry, line_shape);
}

}  // namespace pk

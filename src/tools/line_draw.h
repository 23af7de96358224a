// Line drawing: a straight line of the selected palette character between
// two clicked cells.
#pragma once

#include <vector>

#include "core/mouse_state.h"
#include "tools/palette_state.h"

namespace pk {

struct Editor;

// The cells a line from its left end `p` to its right end `q` covers, in
// drawing order (screen cells; the full-width form steps two columns).
// The commit writes `p` first, then these.
std::vector<CellPos> line_cells(CellPos p, CellPos q, PaletteKind kind);
// With the pointer on the start cell: returns when a line of `entry` has
// been written or a right click left the tool. DrawMode and the selection
// stay as they were, unless that right click chose point drawing.
void line_tool(Editor& ed, PaletteKind kind, int entry);

}  // namespace pk

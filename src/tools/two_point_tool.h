// A drawing tool that takes two cells: the start under the pointer, then an
// end point clicked in the window. The shape between them blinks as a
// preview; a left click writes it into the sheet with the selected palette
// character, a right click drops it and asks for another end point from the
// same start. A right click while the end point is asked for leaves the
// tool, and on a command of the bar performs it.
#pragma once

#include <vector>

#include "core/mouse_state.h"
#include "tools/palette_state.h"

namespace pk {

struct Editor;

struct TwoPointShape {
  std::vector<CellPos> preview;  // marked after the start's own mark
  std::vector<CellPos> commit;   // written into the sheet, in this order
};
// The shape between the start and the end point (both screen cells in the
// window; in the full-width form their columns are even).
using ShapeBetween = TwoPointShape (*)(CellPos start, CellPos end, PaletteKind kind);

// With the pointer on the start cell: returns when the shape of `entry` has
// been written or a right click left the tool.
void run_two_point_tool(Editor& ed, PaletteKind kind, int entry, ShapeBetween shape);

}  // namespace pk

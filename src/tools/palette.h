// The sub-menu palette (サブメニュー): characters picked from the palette
// and drawn point by point or as lines.
#pragma once

#include "tools/palette_state.h"

namespace pk {

struct Editor;

// Each runs until the right button is pressed with no entry selected, a menu
// item is clicked or the kind box is clicked; MenuItem is then 0, the item,
// or 4 for the other palette.
void half_palette_tool(Editor& ed);
void full_palette_tool(Editor& ed);
// The palette entry that holds the character in the pointer cell (the lowest
// of equal ones), or kNoEntry.
int pick_from_sheet(const Editor& ed, PaletteKind kind);
// Writes `entry` at the pointer's sheet cell; a full-width character from
// the even column at or left of it.
void draw_point(Editor& ed, PaletteKind kind, int entry);

}  // namespace pk

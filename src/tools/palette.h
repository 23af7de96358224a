// The sub-menu palette (サブメニュー): characters picked from the palette
// and drawn point by point or as lines, and the command bar under it.
#pragma once

namespace pk {

struct Editor;

// Each runs until the right button is pressed with no entry selected, a menu
// item is clicked or the kind box is clicked; MenuItem is then 0, the item,
// or 4 for the other palette.
void half_palette_tool(Editor& ed);
void full_palette_tool(Editor& ed);
// A left click on the command bar (row 24): point or line drawing, the
// sheet shifts and the layout view.
void command_bar_click(Editor& ed);

}  // namespace pk

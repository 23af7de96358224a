#include "tools/palette.h"

#include "core/editor.h"

namespace pk {

// The sub-menu palette is not built yet: it ends at once, choosing nothing.
void half_palette_tool(Editor& ed) { ed.dispatch.menu_item = MenuItem::None; }
void full_palette_tool(Editor& ed) { ed.dispatch.menu_item = MenuItem::None; }
void command_bar_click(Editor&) {}

}  // namespace pk

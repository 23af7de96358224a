#include "core/editor.h"
#include "tools/palette_state.h"

namespace pk {

// The sub-menu palette and its editors are not built yet.
void half_palette_tool(Editor& ed) { ed.dispatch.menu_item = 0; }
void full_palette_tool(Editor& ed) { ed.dispatch.menu_item = 0; }
void edit_palette_half(Editor&) {}
void edit_palette_full(Editor&) {}

}  // namespace pk

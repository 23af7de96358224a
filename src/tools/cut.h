// The cut tool: one cell or the whole sheet blanked, and ranges moved or
// copied into the paste buffer.
#pragma once

#include "core/mouse_state.h"

namespace pk {

struct Editor;

void cut_tool(Editor& ed);
// Blanks the character under the pointer cell: one cell for a half-width
// character, both halves of a full-width one.
void erase_cell(Editor& ed);
// 範囲指定: ranges chosen with two clicks are moved or copied into the paste
// buffer, one after another, until a right click ends it or the start click
// picks a menu item (MenuItem then says which).
void select_range(Editor& ed);

}  // namespace pk

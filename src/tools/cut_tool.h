// The cut tool's own commands, shared between its files.
#pragma once

namespace pk {

struct Editor;

// Blanks the character under the pointer cell: one cell for a half-width
// character, both halves of a full-width one.
void erase_cell(Editor& ed);
// 範囲指定: ranges chosen with two clicks are moved or copied into the paste
// buffer, one after another, until a right click ends it or the start click
// picks a menu item (MenuItem then says which).
void select_range(Editor& ed);

}  // namespace pk

// The cut tool: one cell or the whole sheet blanked, and ranges moved or
// copied into the paste buffer.
#pragma once

#include "core/mouse_state.h"

namespace pk {

struct Editor;

void cut_tool(Editor& ed);
// Blanks the whole sheet (overflow lines included) and every attribute,
// after asking when `ask` is set (全消去; the load asks nothing). Returns
// with the answer click still down: its caller lets it go.
void erase_all_cells(Editor& ed, bool ask);
// Blanks the character under the pointer cell: one cell for a half-width
// character, both halves of a full-width one.
void erase_cell(Editor& ed);
// 範囲指定: ranges chosen with two clicks are moved or copied into the paste
// buffer, one after another, until a right click ends it or the start click
// picks a menu item (MenuItem then says which).
void select_range(Editor& ed);

// The rectangle with corners s and e (column, screen row of the edit
// window) gets the reverse highlight in AttrData; nothing else changes.
void highlight_range(Editor& ed, CellPos s, CellPos e);
// The highlight of the rectangle from s to the pointer cell follows the
// pointer until a button is pressed, and is taken away then; the mouse
// state tells which button and where.
void follow_range_highlight(Editor& ed, CellPos s);
// Fills the buffer from the rectangle s..e, top-left cell first whichever
// corner s is, sets its attributes back to normal and, under
// CaptureMode::Move, blanks it on the sheet; then shows the result.
void capture_range(Editor& ed, CellPos s, CellPos e);

}  // namespace pk

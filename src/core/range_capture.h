// Ranges of the edit window: the reverse highlight of a rectangle, the
// highlight that follows the pointer, and the capture of a rectangle into
// the paste buffer. 範囲指定 and the parts library's 登録 both choose a
// range this way.
#pragma once

#include "core/mouse_state.h"

namespace pk {

struct Editor;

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

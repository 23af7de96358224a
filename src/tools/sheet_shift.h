// The sheet shifts of the command bar: the whole sheet moved by one cell.
#pragma once

namespace pk {

struct Editor;

// Each shifts the sheet and refreshes the edit window.
void shift_left(Editor& ed);
void shift_right(Editor& ed);
void shift_up(Editor& ed);
void shift_down(Editor& ed);

}  // namespace pk

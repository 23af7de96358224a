// The operations on the sheet and the edit window that shows it.
#pragma once

#include "core/sheet_state.h"

namespace pk {

struct Editor;

// Copies the window's 15 lines of EditData to screen rows 2..16 (codes only).
void refresh_edit_window(Editor& ed);
// Copies the same cells of AttrData to the attribute screen.
void refresh_edit_attributes(Editor& ed);
// Every AttrData word back to normal, then refresh_edit_attributes.
void clear_highlight(Editor& ed);
// The pointer cell in the text screen: row * 80 + column (a word index).
int cell_screen_offset(const Editor& ed);
// The pointer cell in EditData / AttrData: (top - 1 + row - 2) * 80 + column.
int cell_data_offset(const Editor& ed);
// Lower (raise) the top line by one if it is not at its bound; pause_long always.
void scroll_up_one(Editor& ed);
void scroll_down_one(Editor& ed);

}  // namespace pk

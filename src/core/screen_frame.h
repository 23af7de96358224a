// The fixed frame around the edit window: status bar, rules, the menu box,
// the scroll arrows and the logo.
#pragma once

#include <string>

namespace pk {

struct Editor;

// The row-17 rule (and row 1): 40 ruled-line characters, as Shift_JIS.
std::string rule_line();
// The menu box of rows 19..23 as one Shift_JIS string printed from row 19.
std::string menu_box();
void draw_screen_frame(Editor& ed);
// Prints a menu label (UTF-8) at its place, in reverse or normal video.
void show_menu_label(Editor& ed, int row, int col, const char* label_utf8, bool reverse);

}  // namespace pk

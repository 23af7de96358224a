// The system's texts reach the console as Shift_JIS: these helpers take the
// UTF-8 literals the code is written with and convert them once.
#pragma once

#include <string_view>

namespace pk {

struct Editor;

// Prints UTF-8 text (escapes included) at the cursor.
void print(Editor& ed, std::string_view utf8);
// move_cursor, then print.
void print_at(Editor& ed, int row, int col, std::string_view utf8);
// Prints n spaces at (row, col).
void blank_at(Editor& ed, int row, int col, int n);

}  // namespace pk

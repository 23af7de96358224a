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
// 77 blanks from column 2, so the scroll arrow in columns 0-1 stays.
void blank_row(Editor& ed, int row);
// 66 blanks over the prompt and message text of the prompt row.
void clear_prompt_line(Editor& ed);
// The console's text cursor, shown while the user types a line.
void show_text_cursor(Editor& ed);
void hide_text_cursor(Editor& ed);

}  // namespace pk

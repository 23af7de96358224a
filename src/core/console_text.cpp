/*
 * Sends text to the machine's console, converting UTF-8 to Shift_JIS on the way; positioned writes
 * move the cursor first.
 */
#include "core/console_text.h"

#include <string>

#include "core/editor.h"
#include "core/screen_layout.h"
#include "platform/sjis.h"

namespace pk {

void print(Editor& ed, std::string_view utf8) { ed.pc.print_text(sjis(utf8)); }

void print_at(Editor& ed, int row, int col, std::string_view utf8) {
  ed.pc.move_cursor(row, col);
  print(ed, utf8);
}

void blank_at(Editor& ed, int row, int col, int n) {
  ed.pc.move_cursor(row, col);
  // A space is the same byte in Shift_JIS, so this skips print; a negative n would become a huge
  // length.
  ed.pc.print_text(std::string(static_cast<size_t>(n), ' '));
}

void blank_row(Editor& ed, int row) { blank_at(ed, row, kRowTextCol, kRowTextCells); }

void clear_prompt_line(Editor& ed) { blank_at(ed, kPromptRow, kPromptCol, 66); }

void show_text_cursor(Editor& ed) { print(ed, "\x1b[>5l"); }

// The mode is inverted: h hides, l shows.
void hide_text_cursor(Editor& ed) { print(ed, "\x1b[>5h"); }

}  // namespace pk

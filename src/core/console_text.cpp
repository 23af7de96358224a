#include "core/console_text.h"

#include <string>

#include "core/editor.h"
#include "platform/sjis.h"

namespace pk {

void print(Editor& ed, std::string_view utf8) { ed.pc.print_text(sjis(utf8)); }

void print_at(Editor& ed, int row, int col, std::string_view utf8) {
  ed.pc.move_cursor(row, col);
  print(ed, utf8);
}

void blank_at(Editor& ed, int row, int col, int n) {
  ed.pc.move_cursor(row, col);
  ed.pc.print_text(std::string(static_cast<size_t>(n), ' '));
}

}  // namespace pk

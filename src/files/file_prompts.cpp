#include "files/file_prompts.h"

#include "core/console_text.h"
#include "core/editor.h"
#include "core/waits.h"
#include "files/data_directory.h"

namespace pk {

void blank_row(Editor& ed, int row) { blank_at(ed, row, 2, 77); }

void clear_prompt_line(Editor& ed) { blank_at(ed, kPromptRow, kPromptCol, 66); }

void show_message_and_wait(Editor& ed, std::string_view utf8) {
  print_at(ed, kPromptRow, kPromptCol, utf8);
  wait_click(ed);
}

std::string read_name_line(Editor& ed, bool after_directory) {
  ed.pc.move_cursor(kPromptRow, kNameCol);
  if (after_directory) ed.pc.print_text(data_directory(ed));
  print(ed, "\x1b[>5l");                              // text cursor on
  std::string line = ed.pc.read_line(kNameMaxBytes);  // empties the type-ahead first
  print(ed, "\x1b[>5h");                              // text cursor off
  blank_row(ed, kHintRow);
  return line;
}

}  // namespace pk

#include "files/file_prompts.h"

#include "core/console_text.h"
#include "core/editor.h"
#include "core/waits.h"
#include "files/data_directory.h"

namespace pk {

void show_message_and_wait(Editor& ed, std::string_view utf8) {
  print_at(ed, kPromptRow, kPromptCol, utf8);
  wait_click(ed);
}

std::string read_name_line(Editor& ed, bool after_directory) {
  ed.pc.move_cursor(kPromptRow, kNameCol);
  if (after_directory) ed.pc.print_text(data_directory(ed));
  show_text_cursor(ed);
  std::string line = ed.pc.read_line();  // empties the type-ahead first
  hide_text_cursor(ed);
  blank_row(ed, kHintRow);
  return line;
}

}  // namespace pk

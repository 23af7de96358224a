#include "files/file_prompts.h"

#include "core/console_text.h"
#include "core/editor.h"
#include "core/waits.h"
#include "files/data_directory.h"
#include "platform/sjis.h"

namespace pk {

std::string name_to_show(std::string_view name, int cells) {
  auto char_bytes = [&](size_t i) { return is_sjis_lead(static_cast<uint8_t>(name[i])) ? 2u : 1u; };
  int width = 0;  // a character takes as many cells as it has bytes
  for (size_t i = 0; i < name.size(); i += char_bytes(i)) width += static_cast<int>(char_bytes(i));
  if (width <= cells) return std::string(name);
  constexpr int kEllipsisCells = 2;
  size_t start = 0;
  while (start < name.size() && width > cells - kEllipsisCells) {
    width -= static_cast<int>(char_bytes(start));
    start += char_bytes(start);
  }
  return sjis("…") + std::string(name.substr(start));
}

void show_message_and_wait(Editor& ed, std::string_view utf8) {
  print_at(ed, kPromptRow, kPromptCol, utf8);
  wait_click(ed);
}

std::string read_name_line(Editor& ed, bool after_directory) {
  ed.pc.move_cursor(kPromptRow, kNameCol);
  if (after_directory) ed.pc.print_text(data_directory(ed));
  show_text_cursor(ed);
  // The echo keeps to the prompt row: a long directory and name would run on
  // into the menu box.
  std::string line = ed.pc.read_line(kLineInputMaxBytes, kScreenCols - ed.pc.console.col);
  hide_text_cursor(ed);
  blank_row(ed, kHintRow);
  return line;
}

}  // namespace pk

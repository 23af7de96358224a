#include "core/char_input.h"

#include <string>

#include "core/console_text.h"
#include "core/editor.h"
#include "core/screen_frame.h"
#include "core/screen_layout.h"
#include "core/sheet.h"
#include "platform/sjis.h"

namespace pk {
namespace {

// Writes the typed bytes from `cell` on in sheet order: past column 79 onto
// the next line, below line 57 into the overflow lines.
void write_line(Sheet& sheet, int cell, const std::string& line) {
  auto put = [&](TextCode code) {
    if (cell >= 0 && cell < kStoreCells) sheet.edit_data[cell] = code;
    ++cell;
  };
  for (size_t i = 0; i < line.size(); ++i) {
    const auto b = static_cast<uint8_t>(line[i]);
    if (is_sjis_single(b)) {
      put(b);
      continue;
    }
    if (i + 1 >= line.size()) break;  // a lead byte without its trail forms nothing
    const CellPair pair = sjis_to_text_code(b, static_cast<uint8_t>(line[++i]));
    put(pair.left);
    put(pair.right);
  }
}

// Whether the echo of a line rubbed out again with Backspace still stands
// in the window: it wrote blanks over cells that show the sheet's text.
bool echo_left_in_window(const Editor& ed, int max_bytes) {
  const int screen_at = cell_screen_offset(ed);
  const int data_at = cell_data_offset(ed);
  for (int k = 0; k < max_bytes; ++k) {
    if (screen_at + k >= (kWindowLastRow + 1) * kScreenCols) break;
    if (ed.pc.text_code(screen_at + k) != ed.sheet.edit_data[data_at + k]) return true;
  }
  return false;
}

}  // namespace

void character_input(Editor& ed) {
  Machine& pc = ed.pc;
  print_at(ed, kPromptRow, kPromptCol,
           "文字入力モード　　リターンキーのみでキャンセル出来ます．          ");
  pc.move_cursor(ed.mouse.cell.row, ed.mouse.cell.col);
  show_text_cursor(ed);
  pc.flush_type_ahead();
  const std::string line = pc.read_line();
  // The echo of a line typed near the window's last row runs onto the rule
  // below it; the rule is part of the frame, so it is drawn again.
  if (pc.console.row > kWindowLastRow) {
    pc.move_cursor(kRuleRow, 0);
    pc.print_text(rule_line());
  }
  if (!line.empty()) {
    write_line(ed.sheet, cell_data_offset(ed), line);
    refresh_edit_window(ed);
  } else if (echo_left_in_window(ed, kLineInputMaxBytes)) {
    // Return alone leaves the window as it is, unless typing rubbed out
    // again has blanked some of the sheet's text on the screen.
    refresh_edit_window(ed);
  }
  hide_text_cursor(ed);
  clear_prompt_line(ed);
}

}  // namespace pk

// The exit: offer to save an edited sheet, keep the settings, give the
// screen back to MS-DOS and end. A save cancelled from the offer abandons
// the exit and whatever was running for the main loop.
#include "core/close_request.h"
#include "core/console_text.h"
#include "core/dispatch.h"
#include "core/editor.h"
#include "core/info_file.h"
#include "core/screen_frame.h"
#include "core/screen_layout.h"
#include "core/startup.h"
#include "core/tool_table.h"
#include "core/waits.h"

namespace pk {
namespace {

// Asks whether to save an edited sheet; throws ExitAbandoned when the user
// chooses to save and then cancels the name entry.
void offer_save(Editor& ed) {
  Machine& pc = ed.pc;
  // Any tool panel goes: the rule and the whole menu box are drawn again.
  blank_at(ed, kHintRow, kPromptCol, 65);
  blank_at(ed, kRuleRow, 10, 70);
  blank_at(ed, kPromptRow, 4, 76);
  pc.move_cursor(kRuleRow, 0);
  pc.print_text(rule_line());
  pc.move_cursor(kMenuTopRow, 0);
  pc.print_text(menu_box());
  print_at(ed, kPromptRow, kPromptCol,
           "ファイルを保存しますか？　Ｙｅｓ：左クリック　Ｎｏ：右クリック    ");

  if (wait_answer(ed) == Answer::Right) return;
  save_at_exit(ed);
  if (ed.files.save_cancelled == 0xFF) throw ExitAbandoned{};
}

}  // namespace

void give_screen_back(Editor& ed, bool clear_text) {
  Machine& pc = ed.pc;
  if (clear_text) print(ed, "\x1b[2J");
  pc.mouse_hide();
  print(ed, "\x1b[>5l");  // text cursor on
  pc.pause_long();
  print(ed, "\x1b[>1l");  // function-key line on
  print(ed, "\r\n          Good by ! Enjoy your life.\r\n");

  remove_logo(ed);
  background_off(ed);
}

void exit_sequence(Editor& ed) {
  // A close request that comes now asks for what is under way; a save
  // cancelled from the offer ends the scope with the exit.
  const ExitingScope exiting(ed);
  blank_at(ed, kHintRow, 0, 77);
  detect_edits(ed);
  if (ed.startup.edited) offer_save(ed);
  write_info_file(ed);
  give_screen_back(ed, /*clear_text=*/true);
  ed.pc.dos_exit(0);
}

}  // namespace pk

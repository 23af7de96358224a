#include "core/help.h"

#include "core/close_request.h"
#include "core/console_text.h"
#include "core/editor.h"
#include "core/help_pages.h"
#include "core/mouse_poll.h"
#include "core/sheet.h"
#include "core/waits.h"

namespace pk {
namespace {

void show_page(Editor& ed, int page) {
  ed.help.page = page;
  // The cells a line leaves uncovered show the sheet, not what the page
  // before left there (the save page's short line follows a full one).
  refresh_edit_window(ed);
  ed.pc.move_cursor(kWindowFirstRow, 0);
  ed.pc.print_text(help_page_text(page));
}

}  // namespace

void show_help(Editor& ed) {
  DispatchState& d = ed.dispatch;
  // The lock selection's text cursor would blink in the middle of the page.
  if (d.tool_mode == ToolMode::LockSelect) hide_text_cursor(ed);
  d.help_guard = 0xFF;
  const int mode = static_cast<int>(d.tool_mode);
  int page = mode < kHelpPageCount ? mode : 0;
  show_page(ed, page);

  // A page turns on a press: one click, however long it is held, turns
  // one page; the click that opened the viewer only shows the page of
  // what runs.
  bool held = true;
  // Only an ESC pressed from now on, or held now, closes the page.
  ed.pc.forget_key_presses();
  for (;;) {
    ed.pc.flush_type_ahead();
    // A close request shuts the page as ESC does.
    if (ed.pc.key_held(kKeyEsc) || close_requested(ed)) break;
    ed.pc.pause_long();
    poll_mouse(ed);
    const bool pressed = !held && (ed.mouse.left || ed.mouse.right);
    held = ed.mouse.left || ed.mouse.right;
    if (!pressed) continue;
    page = ed.mouse.left ? next_help_page(page) : previous_help_page(page);
    show_page(ed, page);
  }
  // The ESC that closed the page is let go first: still held, it would
  // reach the main loop's own ESC check and end the program.
  while (ed.pc.key_held(kKeyEsc)) ed.pc.pause_tiny();
  // A button still paging when ESC came belongs to the viewer: handed back
  // down, it would answer the question or start the drag the page covered.
  // The guard is still set, so a press held on the Help box cannot reopen it.
  if (ed.mouse.left || ed.mouse.right) wait_release(ed);

  refresh_edit_window(ed);
  ed.pc.pause_long();
  clear_highlight(ed);
  d.help_guard = 0;
  if (d.tool_mode == ToolMode::LockSelect) show_text_cursor(ed);
}

}  // namespace pk

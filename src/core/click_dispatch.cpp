#include "core/char_input.h"
#include "core/dispatch.h"
#include "core/editor.h"
#include "core/help.h"
#include "core/mouse_poll.h"
#include "core/screen_layout.h"
#include "core/sheet.h"
#include "core/startup.h"
#include "core/tool_table.h"

namespace pk {

void classify_click(Editor& ed) {
  DispatchState& d = ed.dispatch;
  const CellPos cell = ed.mouse.cell;
  d.menu_item = MenuItem::None;

  if (on_help_box(cell)) {
    show_help(ed);
    return;
  }
  if (cell.row >= kMenuTopRow) {
    if (kExitEntry.area.contains(cell)) {
      exit_sequence(ed);
      return;
    }
    d.menu_item = menu_item_at(cell.row, cell.col);
    return;
  }
  // The arrows step through the scroll helpers, whose pause sets the pace
  // while an arrow stays held: a short click moves one line.
  if (kScrollUpArea.contains(cell) || kScrollDownArea.contains(cell)) {
    const int before = ed.sheet.top_line;
    if (kScrollUpArea.contains(cell)) {
      scroll_up_one(ed);
    } else {
      scroll_down_one(ed);
    }
    if (ed.sheet.top_line != before) refresh_edit_window(ed);
    return;
  }
  if (d.tool_active == 0 && in_edit_window(cell.row)) character_input(ed);
}

}  // namespace pk

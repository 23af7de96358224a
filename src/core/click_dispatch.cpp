#include "core/char_input.h"
#include "core/dispatch.h"
#include "core/editor.h"
#include "core/help.h"
#include "core/mouse_poll.h"
#include "core/screen_layout.h"
#include "core/sheet.h"
#include "core/startup.h"
#include "core/tool_table.h"
#include "core/waits.h"

namespace pk {
namespace {

// How long an arrow is held before it repeats, as a keyboard's first delay:
// an ordinary click (80 to 150 ms) moves one line.
constexpr int kArrowRepeatDelayMs = 300;
constexpr int kScrollPauseMs = 70;  // the scroll helpers' long pause
constexpr int kHoldPollMs = 12;     // the tiny pause between polls of a held arrow

// One line at the press; held, the arrow repeats after the first delay at
// the pace of the scroll helpers' pause. Returns once the button is up; a
// pointer that leaves the arrow stops the scrolling.
void scroll_from_arrow(Editor& ed, bool up) {
  const ScreenArea& arrow = up ? kScrollUpArea : kScrollDownArea;
  const auto step = [&] {
    const int before = ed.sheet.top_line;
    if (up) {
      scroll_up_one(ed);
    } else {
      scroll_down_one(ed);
    }
    if (ed.sheet.top_line != before) refresh_edit_window(ed);
  };
  step();
  int held_ms = kScrollPauseMs;
  for (;;) {
    ed.pc.pause_tiny();
    poll_mouse(ed);
    if (!ed.mouse.left) return;
    if (!arrow.contains(ed.mouse.cell)) {
      wait_release(ed);
      return;
    }
    held_ms += kHoldPollMs;
    if (held_ms >= kArrowRepeatDelayMs) step();
  }
}

}  // namespace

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
  if (kScrollUpArea.contains(cell) || kScrollDownArea.contains(cell)) {
    scroll_from_arrow(ed, kScrollUpArea.contains(cell));
    return;
  }
  if (d.tool_active == 0 && in_edit_window(cell.row)) character_input(ed);
}

}  // namespace pk

// A stand-in tool for tests of what every tool shares (the lock, the help
// box, the lock box, character input) before the real tools take its place.
// The session runs like the main loop; a left click on the 編集 box, which
// chooses nothing in the real menu, starts the stand-in under a chosen
// ToolMode. It keeps the tool contract: ToolActive 1, a loop of pause_short
// and poll_mouse, other left clicks passed to classify_click, and it ends on
// a right click.
#pragma once

#include <memory>
#include <vector>

#include "core/console_text.h"
#include "core/editor.h"
#include "core/screen_frame.h"
#include "core/waits.h"
#include "rig.h"

namespace pk::test {

inline constexpr Cell kStandInBox{20, 4};
inline constexpr Cell kHelpBox{0, 8};
inline constexpr Cell kLockBox{0, 12};

// The headless host hands control back at the first poll past the end of
// the script, which may be a poll the editor takes only to see a button let
// go; a little quiet time lets it finish what the last input started.
inline void settle(Rig& rig) { rig.wait_ms(100); }

struct StandInLog {
  std::vector<CellPos> presses;  // the pointer cell of each left press the tool saw
};

inline void run_stand_in_tool(Editor& ed, uint16_t mode, StandInLog& log) {
  DispatchState& d = ed.dispatch;
  d.tool_mode = mode;
  d.menu_item = kMenuNone;
  d.tool_active = 1;
  bool was_down = false;
  for (;;) {
    ed.pc.pause_short();
    ed.mouse.left = ed.mouse.right = 0;
    poll_mouse(ed);
    if (ed.mouse.right) break;
    if (ed.mouse.left) {
      if (!was_down) log.presses.push_back(ed.mouse.cell);
      classify_click(ed);
      if (d.menu_item != kMenuNone) break;
    }
    was_down = ed.mouse.left;
  }
  wait_release(ed);
  d.tool_active = 0;
  d.tool_mode = kModeNone;
}

inline int stand_in_session(Editor& ed, uint16_t mode, StandInLog& log) {
  try {
    int buttons = 0;
    ed.pc.mouse_reset(&buttons);
    ed.mouse.driver_kind = buttons;
    print(ed, "\x1b[>5h\x1b[>1h\x1b[2J");
    draw_screen_frame(ed);
    refresh_edit_window(ed);
    ed.pc.mouse_show();
    for (;;) {
      ed.pc.pause_tiny();
      ed.mouse.left = ed.mouse.right = 0;
      poll_mouse(ed);
      if (!ed.mouse.left) continue;
      const CellPos at = ed.mouse.cell;
      if (at.row == kStandInBox.row && at.col >= 2 && at.col <= 9) {
        wait_release(ed);
        run_stand_in_tool(ed, mode, log);
        continue;
      }
      ed.dispatch.tool_active = 0;
      classify_click(ed);
      run_tool_loop(ed);
    }
  } catch (const ProgramExit& e) {
    return e.code;
  }
}

// Rig options whose session offers the stand-in tool under `mode`.
inline RigOptions stand_in_options(uint16_t mode, std::shared_ptr<StandInLog> log) {
  RigOptions o;
  o.session = [mode, log](Editor& ed) { return stand_in_session(ed, mode, *log); };
  return o;
}

}  // namespace pk::test

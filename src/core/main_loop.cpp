#include "core/main_loop.h"

#include "core/dispatch.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/startup.h"
#include "core/tool_table.h"

namespace pk {

void main_loop(Editor& ed) {
  for (;;) {
    try {
      for (;;) {
        if (ed.dispatch.clicked == 0) {
          ed.pc.flush_type_ahead();
          if (ed.pc.key_held(kKeyEsc)) exit_sequence(ed);
        }
        ed.pc.pause_tiny();
        poll_mouse(ed);
        if (ed.mouse.pasted) {
          take_pasted_text(ed);
        } else if (ed.mouse.right) {
          ed.dispatch.clicked = 1;
          right_click_dispatch(ed);
        } else if (ed.mouse.left) {
          ed.dispatch.clicked = 1;
          ed.dispatch.tool_active = 0;
          classify_click(ed);
          run_tool_loop(ed);
        }
      }
    } catch (const ExitAbandoned&) {
      // The save offered at the exit was cancelled: whatever ran is dropped.
      ed.dispatch.tool_mode = ToolMode::None;
      ed.dispatch.tool_active = 0;
      ed.dispatch.menu_item = MenuItem::None;
      // A tool that kept the pointer in the edit window (an exit asked for
      // while it waited) lets it reach the menu again.
      ed.pc.set_pointer_y_range(0, kGraphicsHeightPx - 1);
    }
  }
}

}  // namespace pk

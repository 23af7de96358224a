/*
 * Tells when the editor is idle on the sheet, and holds the loops that call poll_mouse until
 * ed.mouse shows a release or an answer.
 */
#include "core/waits.h"

#include "core/close_request.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/undo.h"

namespace pk {
namespace {

bool mode_draws_on_the_sheet(ToolMode mode) {
  switch (mode) {
    case ToolMode::None:
    case ToolMode::Road:
    case ToolMode::House:
    case ToolMode::Cut:
    case ToolMode::Crossing:
    case ToolMode::SubMenu:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool waits_on_the_sheet(const Editor& ed) {
  return !ed.mouse.left && !ed.mouse.right && ed.undo.asking == 0 &&
         ed.dispatch.help_guard != 0xFF && mode_draws_on_the_sheet(ed.dispatch.tool_mode);
}

void wait_release(Editor& ed) {
  do {
    poll_mouse(ed);
  } while (ed.mouse.left || ed.mouse.right);
}

Answer wait_answer(Editor& ed) {
  const AskingScope asking(ed);
  wait_release(ed);
  for (;;) {
    // Tested on every round before the pause, so a pending close request declines without needing
    // a click.
    if (close_requested(ed)) return Answer::Right;
    ed.pc.pause_long();
    poll_mouse(ed);
    if (ed.mouse.right) return Answer::Right;
    if (ed.mouse.left) return Answer::Left;
  }
}

Answer wait_click(Editor& ed) {
  // wait_answer's own scope ends when it returns; this outer one keeps asking above 0 through
  // wait_release, so no undo key acts there.
  const AskingScope asking(ed);
  Answer a = wait_answer(ed);
  wait_release(ed);
  return a;
}

}  // namespace pk

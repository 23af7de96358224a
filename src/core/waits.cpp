#include "core/waits.h"

#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/undo.h"

namespace pk {

void wait_release(Editor& ed) {
  do {
    poll_mouse(ed);
  } while (ed.mouse.left || ed.mouse.right);
}

Answer wait_answer(Editor& ed) {
  const AskingScope asking(ed);
  wait_release(ed);
  for (;;) {
    ed.pc.pause_long();
    poll_mouse(ed);
    if (ed.mouse.right) return Answer::Right;
    if (ed.mouse.left) return Answer::Left;
  }
}

Answer wait_click(Editor& ed) {
  const AskingScope asking(ed);
  Answer a = wait_answer(ed);
  wait_release(ed);
  return a;
}

}  // namespace pk

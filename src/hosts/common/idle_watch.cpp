#include "hosts/common/idle_watch.h"

#include "platform/machine.h"

namespace pk {
namespace {

// A cursor past the last column shows in the last one.
int cursor_col(const Machine& m) {
  return m.console.col < kScreenCols ? m.console.col : kScreenCols - 1;
}

}  // namespace

void IdleWatch::note_pump(const Machine& m, bool wants_input, bool arrived) {
  // Typed text counts too: a line input takes it without any queue to show.
  // So does a close request, which the editor takes at its next wait, and
  // which may end a question without drawing anything first.
  const bool fresh = arrived || m.input_pending() || m.close_requested();
  if (fresh) quiet_reads_ = 0;
  if (wants_input && quiet_reads_ == 0 && !fresh) {
    quiet_reads_ = 1;
  } else if (wants_input && quiet_reads_ > 0) {
    const bool same = m.text.generation == text_gen_ && m.graphics.generation == graphics_gen_ &&
                      m.console.cursor_visible == cursor_visible_ && m.console.row == cursor_row_ &&
                      cursor_col(m) == cursor_col_;
    quiet_reads_ = same ? 2 : 1;
  }
  if (wants_input) {
    text_gen_ = m.text.generation;
    graphics_gen_ = m.graphics.generation;
    cursor_visible_ = m.console.cursor_visible;
    cursor_row_ = m.console.row;
    cursor_col_ = cursor_col(m);
  }
  quiet_ = wants_input && quiet_reads_ >= 2;
}

bool IdleWatch::waiting(const Machine& m, bool host_holds) const {
  if (!quiet_ || host_holds || m.input_pending() || m.mouse.left || m.mouse.right) return false;
  for (uint8_t g : m.keys.held)
    if (g) return false;
  return true;
}

}  // namespace pk

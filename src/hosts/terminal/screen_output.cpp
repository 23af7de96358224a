/*
 * Default size test and notice, shared by outputs that don't override them.
 */
#include "hosts/terminal/screen_output.h"

#include "hosts/terminal/terminal_host.h"
#include "platform/machine.h"

namespace pk::term {

// 80 x 24 fails, one row short.
bool ScreenOutput::fits(const TerminalSize& size) const {
  // Unknown: assume it fits.
  return size.cols == 0 || (size.cols >= kScreenCols && size.rows >= kScreenRows);
}

std::string ScreenOutput::too_small(const TerminalSize& size) const {
  // The columns also set where the notice wraps.
  return too_small_notice(size.cols, size.rows);
}

}  // namespace pk::term

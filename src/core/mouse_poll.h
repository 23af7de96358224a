// The pointer as every wait loop sees it: poll_mouse reads the mouse once,
// keeps the status bar's line number up to date, opens the help viewer and
// the lock selection from the status bar, and applies the lock. At a wait
// on the sheet it also takes a close request, and runs the exit.
#pragma once

#include "core/mouse_state.h"

namespace pk {

struct Editor;

void poll_mouse(Editor& ed);

}  // namespace pk

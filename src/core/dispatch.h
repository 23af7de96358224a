// The left click's dispatch, which every tool's wait loop shares.
#pragma once

#include "core/dispatch_state.h"

namespace pk {

struct Editor;

// Thrown when the user cancels the save offered at the exit: everything that
// ran is abandoned and the main loop goes on at its first step.
struct ExitAbandoned {};

// Sets MenuItem for a left click, or scrolls, opens help, starts character
// input or the exit itself.
void classify_click(Editor& ed);

}  // namespace pk

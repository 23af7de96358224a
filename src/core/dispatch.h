// The main loop and its dispatch of clicks to the tools.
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
// Runs the tool of MenuItem and then of whatever item it leaves, until 0;
// a drawing or cut tool that ends on a held click waits here for its release.
void run_tool_loop(Editor& ed);
// The right-button dispatch of the main loop.
void right_click_dispatch(Editor& ed);
// The only top-level loop; returns never (the program ends by ProgramExit).
[[noreturn]] void main_loop(Editor& ed);

}  // namespace pk

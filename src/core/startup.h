// Start-up, the edit check and the exit sequence.
#pragma once

#include "core/startup_state.h"

namespace pk {

struct Editor;
class Machine;

void take_snapshot(Editor& ed);
void detect_edits(Editor& ed);
// Offers to save, writes the settings, gives the screen back and ends the
// program; throws ExitAbandoned when the user cancels the offered save.
[[noreturn]] void exit_sequence(Editor& ed);
// The end of every way out: the farewell on a cleared screen (or below what
// the screen holds), the pointer hidden, the logo and the background gone.
void give_screen_back(Editor& ed, bool clear_text);
// Start-up and the main loop: the whole program on the editor's machine.
// Returns the exit code.
int run_plotkit(Editor& ed);

}  // namespace pk

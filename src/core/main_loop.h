// The only top-level loop of the editor.
#pragma once

namespace pk {

struct Editor;

// Checks ESC until the first click, polls and dispatches each click; returns
// never (the program ends by ProgramExit).
[[noreturn]] void main_loop(Editor& ed);

}  // namespace pk

// The terminal host: shows the machine in an xterm-compatible terminal and
// feeds it the terminal's mouse and keys.
#pragma once

#include <functional>

namespace pk {

class Machine;

struct TerminalOptions {
  bool shift_held = false, grph_held = false, ctrl_held = false;  // keys held at start
  int mouse = -1;  // -1 detect, 0 none, 1 present
};

// Runs `body` (the editor) with the terminal set up, and gives the terminal
// back as it was on every way out. Returns the exit code.
int run_in_terminal(Machine& m, const TerminalOptions& options, const std::function<int()>& body);

}  // namespace pk

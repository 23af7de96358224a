// The external editor from the window: a terminal editor needs a terminal,
// so the command runs inside a terminal emulator ($TERMINAL, else the
// desktop's x-terminal-emulator) and the window waits until it ends.
#pragma once

#include <string>
#include <vector>

namespace pk::win {

// `command` (the argument vector a terminal would run) inside the terminal
// emulator named by `terminal` ($TERMINAL; empty or null: x-terminal-emulator).
std::vector<std::string> in_terminal_emulator(const std::vector<std::string>& command,
                                              const char* terminal);

}  // namespace pk::win

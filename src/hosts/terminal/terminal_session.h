// One run of the editor in the terminal.
#pragma once

#include <functional>

#include "hosts/common/session.h"

namespace pk {

class Machine;

// Runs `body` (the editor) with the terminal set up, and gives the terminal
// back as it was on every way out. Returns the exit code.
int run_in_terminal(Machine& m, const SessionOptions& options, const std::function<int()>& body);

}  // namespace pk

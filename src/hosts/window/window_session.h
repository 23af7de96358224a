// One run of the editor in a window of its own.
#pragma once

#include <functional>

#include "hosts/common/session.h"

namespace pk {

class Machine;

// Opens the window, runs `body` (the editor) with this host and closes the
// window on every way out. Returns the exit code; 1 with a message on
// standard error when no window can be opened.
int run_in_window(Machine& m, const SessionOptions& options, const std::function<int()>& body);

}  // namespace pk

// What the program and the window module agree on: the one function the
// module gives, looked up by this name.
#pragma once

#include <functional>

#include "hosts/common/session.h"

namespace pk {
class Machine;
}

extern "C" int plotkit_window_run(pk::Machine& m, const pk::SessionOptions& options,
                                  const std::function<int()>& body);

namespace pk {
inline constexpr const char* kWindowModuleFile = "plotkit-window.so";
inline constexpr const char* kWindowModuleEntry = "plotkit_window_run";
using WindowModuleEntry = decltype(&plotkit_window_run);
}  // namespace pk

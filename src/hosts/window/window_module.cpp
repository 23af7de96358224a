// The window host as a module: the program loads it only when the editor
// runs in a window, so starts in the terminal never load SDL2.
#include "hosts/window/window_module.h"

#include "hosts/window/window_session.h"

extern "C" int plotkit_window_run(pk::Machine& m, const pk::SessionOptions& options,
                                  const std::function<int()>& body) {
  return pk::run_in_window(m, options, body);
}

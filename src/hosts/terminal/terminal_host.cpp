#include "hosts/terminal/terminal_host.h"

#include <cstdio>

#include "platform/machine.h"

namespace pk {

// Not built yet.
int run_in_terminal(Machine&, const TerminalOptions&, const std::function<int()>&) {
  std::fprintf(stderr, "plotkit: the terminal host is not built yet\n");
  return 1;
}

}  // namespace pk

#include "hosts/window/program_window.h"

namespace pk::win {

std::vector<std::string> in_terminal_emulator(const std::vector<std::string>& command,
                                              const char* terminal) {
  // $TERMINAL names a program, not a command line: it is never read by a
  // shell, and the editor's command keeps its own argument vector after -e.
  std::vector<std::string> argv = {terminal && *terminal ? terminal : "x-terminal-emulator", "-e"};
  argv.insert(argv.end(), command.begin(), command.end());
  return argv;
}

}  // namespace pk::win

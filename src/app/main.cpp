// plotkit: parse the host's command line, set up the machine, pick a host
// and run the editor on it.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "core/editor.h"
#include "core/startup.h"
#include "hosts/common/host_setup.h"
#include "hosts/terminal/terminal_host.h"
#include "platform/machine.h"

namespace {

constexpr const char* kUsage =
    "usage: plotkit [host options] [/M] [map file]\n"
    "\n"
    "A mouse-driven editor for street maps drawn with text characters.\n"
    "\n"
    "host options:\n"
    "  --terminal     run in this terminal (the default)\n"
    "  --window       run in a window of its own\n"
    "  --shift        SHIFT held at start: keep the mouse driver's own pointer\n"
    "  --grph         GRPH held at start: ruled lines without the analog palette\n"
    "  --ctrl         CTRL held at start: Microsoft-style button reading\n"
    "  --mouse        take the mouse as present\n"
    "  --no-mouse     take the mouse as absent\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "/M inverts the use of the analog palette; the last word names the map\n"
    "file to load.\n"
    "\n"
    "environment: PLOTKIT_HOME (program directory), PLOTKIT_DRIVES\n"
    "(A=/dir,B=/dir), PLOTKIT_PACE (pause length in per cent),\n"
    "COLORTERM=truecolor or 24bit for 24-bit colour (else 256 colours)\n";

}  // namespace

int main(int argc, char** argv) {
  pk::TerminalOptions options;
  bool window = false;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg.rfind("--", 0) != 0) break;
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("plotkit 1.00\n");
      return 0;
    } else if (arg == "--terminal") {
      window = false;
    } else if (arg == "--window") {
      window = true;
    } else if (arg == "--shift") {
      options.shift_held = true;
    } else if (arg == "--grph") {
      options.grph_held = true;
    } else if (arg == "--ctrl") {
      options.ctrl_held = true;
    } else if (arg == "--mouse") {
      options.mouse = 1;
    } else if (arg == "--no-mouse") {
      options.mouse = 0;
    } else {
      std::fprintf(stderr, "plotkit: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  if (window) {
    std::fprintf(stderr, "plotkit: this build has no window host; run it in a terminal\n");
    return 2;
  }
  std::vector<std::string> tail(argv + i, argv + argc);

  pk::Machine machine;
  std::string error;
  if (!pk::configure_machine(machine, pk::host_environment_from_process(), tail, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  pk::Editor editor(machine);
  try {
    return pk::run_in_terminal(machine, options, [&] { return pk::run_plotkit(editor); });
  } catch (const std::exception& e) {
    // The terminal is already given back; say what went wrong in the shell.
    std::fprintf(stderr, "plotkit: %s\n", e.what());
    return 1;
  }
}

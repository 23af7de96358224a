// What every host does around the editor, whatever shows it: the keys held
// at start, the program runner, attaching the machine and letting go of it
// again on every way out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/common/mouse_setting.h"
#include "hosts/common/pixel_setting.h"

namespace pk {

class Host;
class Machine;

// What the command line asks of a host.
struct SessionOptions {
  bool shift_held = false, grph_held = false, ctrl_held = false;  // keys held at start
  MouseSetting mouse = MouseSetting::Detect;
  PixelSetting pixels = PixelSetting::Text;  // the terminal's output
  // The state folder (or the program directory), whose recovery/ keeps
  // copies of unsaved edits; empty keeps none.
  std::string recovery_home;
  // The clock of those copies. Empty: the real one, with a thread that keeps
  // time while the host sleeps, and a copy written at once on signals.
  std::function<int64_t()> recovery_clock;
  // What the start has to say (kept copies, a recovery folder that cannot
  // be written): a box over the editor's screen at its first wait for the
  // user, closed by Return or a click.
  std::vector<std::string> start_notice;
};

struct ProgramRequest;

// Starts the program the editor asks the command interpreter for and
// returns its DOS result; the host gives its screen to the program meanwhile.
using ProgramRunner = std::function<int(const ProgramRequest& request)>;

// Runs `body` (the editor) on `m` shown by `host`: the keys held at start
// pressed and let go, `runner` (when given) as the machine's program
// runner. On every way out `leave` runs first (the host gives its screen
// back), then the machine lets go of the host and the runner. With a
// recovery home, a keeper of unsaved edits stands in front of the host.
// Returns what `body` returns.
int run_session(Machine& m, Host& host, const SessionOptions& options, ProgramRunner runner,
                const std::function<int()>& body, const std::function<void()>& leave = {});

// The keys held at start, pressed and let go together: the first key sense
// sees them held, the next one released.
void hold_start_keys(Machine& m, const SessionOptions& options);

}  // namespace pk

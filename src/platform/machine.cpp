// The machine itself: its start state, the hand-over to the host at every
// pause and poll, and its DOS. Each device keeps a file of its own
// (console, graphics, mouse, keyboard).
#include "platform/machine.h"

#include <algorithm>
#include <utility>

#include "platform/host.h"
#include "platform/text_code.h"

namespace pk {

Machine::Machine() {
  text.codes.fill(kBlankCell);
  text.attrs.fill(kAttrNormal);
  for (auto& p : graphics.planes) p.assign(kPlaneBytes, 0);
  // The usual PC-9801 digital colours: bit 0 blue, bit 1 red, bit 2 green.
  for (int i = 1; i < 16; ++i) {
    uint8_t level = i < 8 ? 7 : 15;
    graphics.palette[i] = {static_cast<uint8_t>(i & 4 ? level : 0),
                           static_cast<uint8_t>(i & 2 ? level : 0),
                           static_cast<uint8_t>(i & 1 ? level : 0)};
  }
  graphics.palette[8] = {4, 4, 4};
  mouse.pointer_shape.fill(0);
}

void Machine::service_input(bool wants_input) {
  if (host) {
    host->pump(*this, wants_input);
    host->present(*this);
    host->wait(*this, 1);
  }
}

void Machine::pause_ms(int ms) {
  if (!host) return;
  host->pump(*this, false);
  host->present(*this);
  host->wait(*this, std::max(0, ms * pace_percent / 100));
}

void Machine::note_unsaved_edits(bool unsaved, std::string map_name) {
  recovery.unsaved = unsaved;
  recovery.map_name = std::move(map_name);
  ++recovery.generation;
}

void Machine::set_unsaved_map_source(std::function<std::string()> map_bytes) {
  recovery.map_bytes = std::move(map_bytes);
}

// What a waiting read can still take. Key transitions are not: only a key
// sense applies them, and a wait for a click or a typed byte never senses,
// so counting them would keep such a wait from ever handing back.
bool Machine::input_pending() const { return !mouse.queue.empty(); }

// ---------------------------------------------------------------- DOS

void Machine::dos_exit(int code) { throw ProgramExit{code}; }

int Machine::run_program(const ProgramRequest& request) {
  if (!run) return kDosFileNotFound;
  return run(request);
}

}  // namespace pk

// The machine itself: its start state, the hand-over to the host at every
// pause and poll, and its DOS. Each device keeps a file of its own
// (console, graphics, mouse, keyboard).
#include "platform/machine.h"

#include <algorithm>
#include <utility>

#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/text_code.h"

namespace pk {

Machine::Machine() : files(std::make_unique<DosFiles>()) {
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

Machine::~Machine() = default;

void Machine::service_input(bool wants_input) {
  if (!host) return;
  host->pump(*this, wants_input);
  host->present(*this);
  if (poll_owed) {
    // The read that follows a move is not kept waiting: its time is
    // waited with what the pause owes.
    poll_owed = false;
    pace_owed_ms += 1;
    return;
  }
  host->wait(*this, 1);
}

// A pause first waits what the last one owes, then its own length unless
// the pointer moves: a move is read and drawn at once, and the rest of
// the pause is owed to the next one. A held, unmoving pointer repeats at
// the full pace, and a drag makes as many passes a second as ever.
void Machine::pause_ms(int ms) {
  if (!host) return;
  host->pump(*this, false);
  host->present(*this);
  const int length = std::max(0, ms * pace_percent / 100);
  if (pace_owed_ms > 0) host->wait(*this, std::exchange(pace_owed_ms, 0));
  const int waited = host->wait_unless_moved(*this, length);
  if (waited < length) {
    pace_owed_ms = length - waited;
    poll_owed = true;
  }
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

namespace {

int clamped_x(int x_px) { return std::clamp(x_px, 0, kGraphicsWidthPx - 1); }

}  // namespace

bool Machine::pointer_move_pending() const {
  int x = mouse.x_px, y = mouse.y_px;
  for (const MouseEvent& e : mouse.queue) {
    if (e.kind != MouseEvent::Move) continue;
    const int to_x = clamped_x(e.x_px), to_y = std::clamp(e.y_px, mouse.y_min_px, mouse.y_max_px);
    if (to_x != x || to_y != y) return true;
    x = to_x;
    y = to_y;
  }
  return false;
}

bool Machine::would_move_pointer(int x_px, int y_px) const {
  int x = mouse.x_px, y = mouse.y_px;
  for (const MouseEvent& e : mouse.queue) {
    if (e.kind != MouseEvent::Move) continue;
    x = clamped_x(e.x_px);
    y = std::clamp(e.y_px, mouse.y_min_px, mouse.y_max_px);
  }
  return clamped_x(x_px) != x || std::clamp(y_px, mouse.y_min_px, mouse.y_max_px) != y;
}

// ---------------------------------------------------------------- DOS

void Machine::dos_exit(int code) { throw ProgramExit{code}; }

int Machine::run_program(const ProgramRequest& request) {
  if (!run) return kDosFileNotFound;
  return run(request);
}

}  // namespace pk

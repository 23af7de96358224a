// The pointer as the last poll saw it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/clipboard.h"

namespace pk {

// Row first, as every call that takes a cell takes it (and the tests'
// cells); where the order could be mistaken, build one with designated
// initialisers.
struct CellPos {
  uint8_t row = 0;  // screen row 0..24
  uint8_t col = 0;  // 0..79
};

struct MouseState {
  CellPos cell;
  uint8_t left = 0;  // 1 while the button is down
  uint8_t right = 0;
  int driver_buttons = 2;       // the button count the reset gave; 0 is the NEC driver
  uint8_t last_number_row = 0;  // pointer row at the last rewrite of the line number
  std::optional<PastedText> pasted;  // text pasted into the host by the last poll
  // Every cell the pointer went over since the last poll with the buttons
  // held as they are now, in order, the pointer cell last; the lock applies
  // to each. Only the pointer cell when no button is held or one changed.
  std::vector<CellPos> passed;
};

// Runs `act` with the pointer cell at each cell the pointer passed over, so
// a tool that acts under a held button leaves no gap in a fast stroke; the
// pointer cell is the poll's again afterwards.
template <class Act>
void visit_passed_cells(MouseState& ms, Act&& act) {
  const CellPos at = ms.cell;
  for (const CellPos c : ms.passed) {
    ms.cell = c;
    act();
  }
  ms.cell = at;
}

}  // namespace pk

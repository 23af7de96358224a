// The pointer as the last poll saw it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/clipboard.h"

namespace pk {

struct CellPos {
  uint8_t col = 0;  // 0..79
  uint8_t row = 0;  // screen row 0..24
};

struct MouseState {
  CellPos cell;
  uint8_t left = 0;  // 1 while the button is down
  uint8_t right = 0;
  int driver_kind = 2;          // button count of the reset; 0 is the NEC driver
  uint8_t last_number_row = 0;  // pointer row at the last rewrite of the line number
  std::optional<PastedText> pasted;  // text pasted into the host by the last poll
};

}  // namespace pk

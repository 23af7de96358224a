// The pointer as the last poll saw it.
#pragma once

#include <cstdint>

namespace pk {

struct CellPos {
  uint8_t col = 0;  // 0..79
  uint8_t row = 0;  // screen row 0..24
};

// The status bar's Help box (row 0, columns 7..10) and lock box (11..18).
inline constexpr bool on_help_box(CellPos c) { return c.row == 0 && c.col >= 7 && c.col <= 10; }
inline constexpr bool on_lock_box(CellPos c) { return c.row == 0 && c.col >= 11 && c.col <= 18; }

struct MouseState {
  CellPos cell;
  uint8_t left = 0;  // 1 while the button is down
  uint8_t right = 0;
  int driver_kind = 2;          // button count of the reset; 0 is the NEC driver
  uint8_t last_number_row = 0;  // pointer row at the last rewrite of the line number
};

}  // namespace pk

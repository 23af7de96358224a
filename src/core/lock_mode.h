// Lock modes hold the pointer to one screen row (V-Lock) or one column
// (H-Lock) of the edit window, so every tool draws along a straight line.
#pragma once

#include <cstdint>
#include <string_view>

namespace pk {

enum LockModeValue : uint8_t { kLockFree = 0, kLockVertical = 1, kLockHorizontal = 2 };

struct LockState {
  uint8_t mode = kLockFree;  // LockMode
  uint8_t row = 2;           // locked screen row, 2..16
  uint8_t col = 0;           // locked column, 0..79
};

// The lock box label of a mode, as printed at row 0, column 10 (UTF-8).
std::string_view lock_label(uint8_t mode);

struct Editor;

// The lock selection, opened from poll_mouse on the lock box while nothing runs.
void select_lock_mode(Editor& ed);

}  // namespace pk

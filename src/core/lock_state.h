// The lock that holds the pointer to one row or one column of the edit window.
#pragma once

#include <cstdint>

namespace pk {

enum LockModeValue : uint8_t { kLockFree = 0, kLockVertical = 1, kLockHorizontal = 2 };

struct LockState {
  uint8_t mode = kLockFree;  // LockMode
  uint8_t row = 2;           // locked screen row, 2..16
  uint8_t col = 0;           // locked column, 0..79
};

}  // namespace pk

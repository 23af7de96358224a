// What the lock, help and character-input tests share: the two boxes of
// the status bar and the lock chosen as a user chooses it.
#pragma once

#include "rig.h"

namespace pk::test {

// A cell inside each box of the status bar, where a user clicks it.
inline constexpr Cell kHelpBoxCell{0, 8};
inline constexpr Cell kLockBoxCell{0, 12};

// From the main loop: `box_clicks` clicks on the lock box (1 V-Lock,
// 2 H-Lock), then a left click at `take` that takes its row or column.
inline void take_lock(Rig& rig, int box_clicks, Cell take) {
  for (int k = 0; k < box_clicks; ++k) rig.click(kLockBoxCell.row, kLockBoxCell.col);
  rig.click(take.row, take.col);
}

}  // namespace pk::test

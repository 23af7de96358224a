// What the map-piece tools keep between polls: the road direction chosen
// in the box and whether both buttons are held.
#pragma once

#include <cstdint>

namespace pk {

enum class RoadDirection : uint8_t {
  Horizontal = 0,     // 横
  Vertical = 1,       // 縦
  RightDiagonal = 2,  // 右斜め
  LeftDiagonal = 3,   // 左斜め
  None = 0xFF,
};

struct StampingState {
  RoadDirection direction = RoadDirection::None;  // the road direction chosen in the box
  bool continuous = false;                        // both buttons held in this dragging pass
};

}  // namespace pk

// What the map-piece tools keep between polls: the road direction chosen
// in the box and whether both buttons are held.
#pragma once

#include <cstdint>

namespace pk {

enum RoadDirection : uint8_t {
  kRoadHorizontal = 0,     // 横
  kRoadVertical = 1,       // 縦
  kRoadRightDiagonal = 2,  // 右斜め
  kRoadLeftDiagonal = 3,   // 左斜め
  kRoadNoDirection = 0xFF,
};

struct StampingState {
  uint8_t direction = kRoadNoDirection;  // the road direction chosen in the box
  bool continuous = false;               // both buttons held in this dragging pass
};

}  // namespace pk

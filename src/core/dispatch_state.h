// What runs now: the chosen menu item, the tool mode that names the running
// tool (and its help page), and the flags of the main loop.
#pragma once

#include <cstdint>

namespace pk {

// MenuItem: the menu entry a left click chose, 0 for none.
enum class MenuItem : uint8_t {
  None = 0,
  LargeCrossing = 1,
  MiddleCrossing = 2,
  SmallCrossing = 3,
  SubMenu = 4,
  LargeRoad = 5,
  NormalRoad = 6,
  SmallRoad = 7,
  LargeHouse = 8,
  NormalHouse = 9,
  SmallHouse = 10,
  Cut = 11,
  Save = 12,
  Load = 13,
};

// ToolMode: what runs now, which also picks the help page.
enum class ToolMode : uint16_t {
  None = 0,
  Load = 1,
  Save = 2,
  LockPage = 3,
  LockSelect = 4,
  Road = 5,
  House = 6,
  Cut = 7,
  Crossing = 8,
  SubMenu = 9,
  LayoutView = 10,
  Colour = 11,
  UserParts = 12,
  PaletteEdit = 13,
};

struct DispatchState {
  MenuItem menu_item = MenuItem::None;
  ToolMode tool_mode = ToolMode::None;
  uint8_t tool_active = 0;  // ToolActive
  uint8_t help_guard = 0;   // 0xFF while the help viewer runs
  uint8_t boxes_shut = 0;   // 1 while a paste is dragged: Help and lock boxes do not open
  uint8_t clicked = 0;      // 1 from the first click the main loop dispatches
  uint8_t exiting = 0;      // 1 while the exit sequence runs
};

}  // namespace pk

// What runs now: the chosen menu item, the tool mode that names the running
// tool (and its help page), and the flags of the main loop.
#pragma once

#include <cstdint>

namespace pk {

enum MenuItemValue : uint8_t {
  kMenuNone = 0,
  kMenuLargeCrossing = 1,
  kMenuMiddleCrossing = 2,
  kMenuSmallCrossing = 3,
  kMenuSubMenu = 4,
  kMenuLargeRoad = 5,
  kMenuNormalRoad = 6,
  kMenuSmallRoad = 7,
  kMenuLargeHouse = 8,
  kMenuNormalHouse = 9,
  kMenuSmallHouse = 10,
  kMenuCut = 11,
  kMenuSave = 12,
  kMenuLoad = 13,
};

enum ToolModeValue : uint16_t {
  kModeNone = 0,
  kModeLoad = 1,
  kModeSave = 2,
  kModeLockPage = 3,
  kModeLockSelect = 4,
  kModeRoad = 5,
  kModeHouse = 6,
  kModeCut = 7,
  kModeCrossing = 8,
  kModeSubMenu = 9,
  kModeLayoutView = 10,
  kModeColour = 11,
  kModeUserParts = 12,
  kModePaletteEdit = 13,
};

struct DispatchState {
  uint8_t menu_item = 0;    // MenuItem
  uint16_t tool_mode = 0;   // ToolMode
  uint8_t tool_active = 0;  // ToolActive
  uint8_t help_guard = 0;   // 0xFF while the help viewer runs
  uint8_t clicked = 0;      // 1 from the first click the main loop dispatches
};

}  // namespace pk

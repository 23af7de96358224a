// The one place that names every tool: the menu's hit areas, MenuItem to
// tool and ToolMode, and the loop that runs them.
#pragma once

#include <cstdint>

namespace pk {

struct Editor;

// The MenuItem a left click on (row, column) chooses; 0 for none.
uint8_t menu_item_at(int row, int col);
// The ToolMode under which a MenuItem's tool runs (0 for none).
uint16_t tool_mode_of(uint8_t menu_item);

}  // namespace pk

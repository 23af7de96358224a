// Lock modes hold the pointer to one screen row (V-Lock) or one column
// (H-Lock) of the edit window, so every tool draws along a straight line.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/lock_state.h"

namespace pk {

// The lock box label of a mode, as printed at row 0, column 10 (UTF-8).
std::string_view lock_label(uint8_t mode);

struct Editor;

// The lock selection, opened from poll_mouse on the lock box while nothing runs.
void select_lock_mode(Editor& ed);

}  // namespace pk

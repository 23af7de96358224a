// What start-up learns and the exit needs: the saved sheet for the edit
// check, the keys held at start, the palette flag and the support files.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/sheet_state.h"

namespace pk {

struct StartupState {
  std::array<TextCode, kSheetCells> snapshot{};          // lines 1..57 as last saved or loaded
  uint32_t snapshots_taken = 0;                          // counts take_snapshot
  uint8_t edited = 0;                                    // 0 or 0xFF
  uint8_t shift_held = 0, grph_held = 0, ctrl_held = 0;  // 0 or 0xFF, read once at start
  uint8_t palette_flag = 0;                              // 1 when the analog palette is not used
  int program_drive = 0;                                 // A = 1
  std::string info_path, parts_path;                     // the support files
};

}  // namespace pk

// The sub-menu palette: which of the two palettes is in use.
#pragma once

#include <cstdint>

namespace pk {

struct PaletteState {
  uint8_t kind = 0;         // PaletteKind: 0 half-width, 1 full-width
  uint8_t switch_flag = 0;  // set by a palette editor that hands over to the other
};

}  // namespace pk

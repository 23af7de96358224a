// What the command line says of the terminal's output: --text (the
// default), --pixels (a picture in whichever graphics the terminal
// speaks), --pixels=sixel or --pixels=kitty. A host that draws pixels of
// its own ignores it.
#pragma once

#include <cstdint>

namespace pk {

enum class PixelSetting : uint8_t { Text, Detect, Sixel, Kitty };

}  // namespace pk

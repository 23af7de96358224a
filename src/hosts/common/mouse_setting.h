// What the command line says of the terminal's mouse: --mouse, --no-mouse,
// or neither, when the terminal's own answers decide. A host with a mouse
// of its own ignores it.
#pragma once

#include <cstdint>

namespace pk {

enum class MouseSetting : uint8_t { Detect, Off, On };

}  // namespace pk

// The colour depth of the X display a window would open on: the window
// draws into surfaces of 16, 24 or 32 bits a pixel, and SDL names no other
// depth's cause when it cannot ("Unknown window pixel format").
#pragma once

namespace pk::win {

// The default depth of $DISPLAY's screen in bits, 0 when no X display answers.
int x_display_depth();

// Whether the window can draw on a display of `depth_bits`.
constexpr bool depth_supported(int depth_bits) {
  return depth_bits == 16 || depth_bits == 24 || depth_bits == 32;
}

}  // namespace pk::win

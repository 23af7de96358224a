// What a terminal that draws pictures should show of a machine's screen:
// the compositor's picture as the pixel output composes it (no mouse
// pointer, nothing blinking), each pixel a square of `scale`, and for sixel
// each colour as its per cents bring it back.
#pragma once

#include "hosts/common/compositor.h"
#include "pixel_terminal.h"

namespace pk::test {

inline Image terminal_picture(const Machine& m, int scale, bool sixel) {
  Compositor compositor;
  compositor.hide_pointer();
  compositor.compose(m, true);
  const Image& src = compositor.image();
  Image out;
  out.width_px = src.width_px * scale;
  out.height_px = src.height_px * scale;
  for (int y = 0; y < out.height_px; ++y)
    for (int x = 0; x < out.width_px; ++x) {
      const uint32_t c = src.pixels[static_cast<size_t>(y / scale) * src.width_px + x / scale];
      out.pixels.push_back(sixel ? PixelTerminal::through_percent(c) : c);
    }
  return out;
}

}  // namespace pk::test

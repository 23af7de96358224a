// Sixel images of parts of the picture. An image begins at a corner the
// terminal puts it (`origin_px`, in the scaled picture's pixels: the top
// left of the screen in sixel display mode) and paints only `rect`: the
// bands above it are graphics new lines, the columns left of it blank
// sixels, and with the background left transparent (P2 = 1) everything
// outside the rect stays as the terminal shows it.
#pragma once

#include <string>

#include "hosts/terminal/pixels/scaled_picture.h"

namespace pk::term {

// At most this many colour registers are defined (xterm as a VT340 needs
// numColorRegisters raised to 256 for it); further colours of a rect take
// the nearest register's.
inline constexpr int kSixelRegisters = 256;

struct SixelOrigin {
  int x_px = 0, y_px = 0;
};

// Appends the image; nothing when `rect`, cut to the picture and to the
// right of and below the origin, is empty.
void encode_sixel(const ScaledPicture& picture, PixelRect rect, SixelOrigin origin,
                  std::string& out);

// A sixel colour channel is a per cent: the one sent for a 0-255 `level`.
int sixel_percent(int level);

}  // namespace pk::term

// The compositor's picture enlarged by a whole factor, as the terminal
// shows it: every source pixel a square of `scale` x `scale` pixels.
#pragma once

#include <cstdint>

#include "hosts/common/compositor.h"

namespace pk::term {

struct ScaledPicture {
  const Image* image = nullptr;
  int scale = 1;

  int width_px() const { return image->width_px * scale; }
  int height_px() const { return image->height_px * scale; }
  uint32_t at(int x_px, int y_px) const {
    return image->pixels[static_cast<size_t>(y_px / scale) * image->width_px + x_px / scale];
  }
  // `rect` cut to the picture.
  PixelRect clip(PixelRect rect) const;
};

}  // namespace pk::term

/*
 * Limits a rectangle to the enlarged picture; one wholly outside comes back with a width or height
 * of zero or less.
 */
#include "hosts/terminal/pixels/scaled_picture.h"

#include <algorithm>

namespace pk::term {

PixelRect ScaledPicture::clip(PixelRect rect) const {
  const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
  const int x1 = std::min(rect.x + rect.w, width_px()), y1 = std::min(rect.y + rect.h, height_px());
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace pk::term

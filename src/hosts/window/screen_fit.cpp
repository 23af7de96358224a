#include "hosts/window/screen_fit.h"

#include <algorithm>

#include "platform/machine.h"

namespace pk::win {

ScreenFit fit_screen(int width_px, int height_px) {
  ScreenFit f;
  f.scale = std::max(1, std::min(width_px / kGraphicsWidthPx, height_px / kGraphicsHeightPx));
  f.x_px = (width_px - kGraphicsWidthPx * f.scale) / 2;
  f.y_px = (height_px - kGraphicsHeightPx * f.scale) / 2;
  return f;
}

void window_to_machine(const ScreenFit& fit, int x, int y, int win_w, int win_h, int width_px,
                       int height_px, int y_min_px, int y_max_px, int* mx, int* my) {
  // Points to drawable pixels, then pixels to machine pixels (floor, also
  // left of or above the screen).
  const long px = win_w > 0 ? static_cast<long>(x) * width_px / win_w : x;
  const long py = win_h > 0 ? static_cast<long>(y) * height_px / win_h : y;
  const long sx = px - fit.x_px, sy = py - fit.y_px;
  const long fx = sx >= 0 ? sx / fit.scale : -1;
  const long fy = sy >= 0 ? sy / fit.scale : -1;
  *mx = static_cast<int>(std::clamp<long>(fx, 0, kGraphicsWidthPx - 1));
  *my = static_cast<int>(std::clamp<long>(fy, y_min_px, y_max_px));
}

int initial_scale(int usable_w, int usable_h) {
  // Room for the window's frame and the desktop's panels.
  const int by_width = (usable_w - 32) / kGraphicsWidthPx;
  const int by_height = (usable_h - 64) / kGraphicsHeightPx;
  return std::clamp(std::min(by_width, by_height), 1, 4);
}

}  // namespace pk::win

// Where the 640 x 400 screen stands in the window: the largest whole
// factor that fits the window's drawable pixels, centred, and the way back
// from a window point to a machine pixel.
#pragma once

namespace pk::win {

struct ScreenFit {
  int scale = 1;
  int x_px = 0, y_px = 0;  // the screen's top left in drawable pixels
};

// `width_px` x `height_px` is the drawable area (larger than the window's
// size in points on a high-density display).
ScreenFit fit_screen(int width_px, int height_px);

// A window point (`x`, `y` of a window `win_w` x `win_h` points whose
// drawable area is `width_px` x `height_px`) as a machine pixel, clamped to
// x 0..639 and y `y_min_px`..`y_max_px`.
void window_to_machine(const ScreenFit& fit, int x, int y, int win_w, int win_h, int width_px,
                       int height_px, int y_min_px, int y_max_px, int* mx, int* my);

// The first window size, a whole multiple of the screen that fits in the
// usable area of the display.
int initial_scale(int usable_w, int usable_h);

}  // namespace pk::win

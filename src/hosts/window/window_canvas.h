// The window's pixels: the compositor's image, each machine pixel a square
// of the screen's whole factor, written straight into the window surface,
// so that SDL shows only the rectangle that changed (a blinking cursor is
// one cell, not the whole window). A full draw also paints the letterbox
// around the screen black.
#pragma once

#include "hosts/common/compositor.h"
#include "hosts/window/screen_fit.h"

struct SDL_Surface;

namespace pk::win {

// Where `area` of the machine screen lands in a drawable area of
// `width_px` x `height_px` placed at `fit`, clipped to that area.
PixelRect scaled_area(const PixelRect& area, const ScreenFit& fit, int width_px, int height_px);

class WindowCanvas {
 public:
  WindowCanvas() = default;
  ~WindowCanvas();
  WindowCanvas(const WindowCanvas&) = delete;
  WindowCanvas& operator=(const WindowCanvas&) = delete;

  // Draws `area` of `image` into `surface` at `fit`; the surface's
  // rectangle that changed (empty when `area` lies outside it).
  PixelRect draw(SDL_Surface* surface, const Image& image, const PixelRect& area,
                 const ScreenFit& fit);
  // The whole surface: the bars black and the whole screen drawn.
  void draw_all(SDL_Surface* surface, const Image& image, const ScreenFit& fit);

 private:
  // A surface of 32-bit pixels the size of `like`, for a window surface
  // whose pixels are not packed 16- or 32-bit words; SDL converts from it.
  SDL_Surface* shadow_for(SDL_Surface* like);

  SDL_Surface* shadow_ = nullptr;
};

}  // namespace pk::win

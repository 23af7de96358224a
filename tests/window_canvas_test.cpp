// The window's pixels without a display: the compositor's image scaled into
// surfaces of the pixel formats a desktop hands out, only the rectangle
// asked for, clipped to a window smaller than the screen, the letterbox
// black after a full draw.
#include "hosts/window/window_canvas.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace pk::win {
namespace {

// Every machine pixel a colour of its own, so a pixel taken from the
// wrong place shows.
Image numbered_image() {
  Image img;
  img.width_px = kGraphicsWidthPx;
  img.height_px = kGraphicsHeightPx;
  img.pixels.resize(static_cast<size_t>(img.width_px) * img.height_px);
  for (int y = 0; y < img.height_px; ++y)
    for (int x = 0; x < img.width_px; ++x)
      img.pixels[static_cast<size_t>(y) * img.width_px + x] =
          (static_cast<uint32_t>(x * 2654435761u) ^ static_cast<uint32_t>(y * 40503u)) & 0xFFFFFF;
  return img;
}

uint32_t raw_pixel(const SDL_Surface* s, int x, int y) {
  const auto* p =
      static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  uint32_t v = 0;
  std::memcpy(&v, p, s->format->BytesPerPixel);  // little-endian, as SDL reads it
  return v;
}

// The colour a pixel shows, as SDL reads it back.
uint32_t shown(const SDL_Surface* s, uint32_t raw) {
  uint8_t r = 0, g = 0, b = 0;
  SDL_GetRGB(raw, s->format, &r, &g, &b);
  return static_cast<uint32_t>(r) << 16 | g << 8 | b;
}

// What `rgb` looks like once the surface's format has held it.
uint32_t as_held(const SDL_Surface* s, uint32_t rgb) {
  return shown(s, SDL_MapRGB(s->format, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
}

TEST(WindowCanvas, DrawsOnlyTheAreaAskedForScaledAndClipped) {
  const Image img = numbered_image();
  const uint32_t kUntouched = 0x123456;
  const struct {
    const char* what;
    uint32_t format;
    int width_px, height_px;
    PixelRect area;
  } cases[] = {
      {"one cell, unscaled", SDL_PIXELFORMAT_RGB888, 640, 400, {8 * 4, 16 * 3, 8, 16}},
      {"one cell, doubled with bars", SDL_PIXELFORMAT_RGB888, 1300, 830, {8 * 4, 16 * 3, 8, 16}},
      {"tripled: no pixel drifts along a row",
       SDL_PIXELFORMAT_RGB888,
       1920,
       1200,
       {0, 0, 640, 400}},
      {"the pointer's odd rectangle, four times",
       SDL_PIXELFORMAT_RGB888,
       2600,
       1650,
       {203, 117, 18, 18}},
      {"alpha kept opaque", SDL_PIXELFORMAT_ARGB8888, 1280, 800, {600, 380, 40, 20}},
      {"red and blue swapped", SDL_PIXELFORMAT_BGR888, 1280, 800, {0, 0, 64, 48}},
      {"a 16-bit display", SDL_PIXELFORMAT_RGB565, 1280, 800, {100, 100, 64, 48}},
      {"bytes, not words: through SDL's conversion",
       SDL_PIXELFORMAT_RGB24,
       1280,
       800,
       {100, 100, 64, 48}},
      {"a window smaller than the screen", SDL_PIXELFORMAT_RGB888, 300, 200, {0, 0, 640, 400}},
      {"an area half outside a small window", SDL_PIXELFORMAT_RGB888, 300, 200, {160, 90, 64, 48}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.width_px, c.height_px, 32, c.format);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    SDL_FillRect(
        s, nullptr,
        SDL_MapRGB(s->format, kUntouched >> 16, kUntouched >> 8 & 0xFF, kUntouched & 0xFF));
    const ScreenFit fit = fit_screen(c.width_px, c.height_px);
    WindowCanvas canvas;
    const PixelRect out = canvas.draw(s, img, c.area, fit);
    const PixelRect want = scaled_area(c.area, fit, c.width_px, c.height_px);
    EXPECT_EQ(out.x, want.x);
    EXPECT_EQ(out.y, want.y);
    EXPECT_EQ(out.w, want.w);
    EXPECT_EQ(out.h, want.h);
    int wrong = 0;
    for (int y = 0; y < s->h && wrong < 5; ++y)
      for (int x = 0; x < s->w && wrong < 5; ++x) {
        const int mx = (x - fit.x_px) / fit.scale, my = (y - fit.y_px) / fit.scale;
        const bool inside = x - fit.x_px >= 0 && y - fit.y_px >= 0 && mx >= c.area.x &&
                            mx < c.area.x + c.area.w && my >= c.area.y && my < c.area.y + c.area.h;
        const uint32_t expected = as_held(
            s, inside ? img.pixels[static_cast<size_t>(my) * img.width_px + mx] : kUntouched);
        const uint32_t got = shown(s, raw_pixel(s, x, y));
        if (got != expected) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << ", wanted "
                        << expected;
          ++wrong;
        }
        if (inside && s->format->Amask) {
          EXPECT_EQ(raw_pixel(s, x, y) & s->format->Amask, s->format->Amask);
        }
      }
    // Everything drawn lies in the rectangle SDL is told to show.
    if (!out.empty()) {
      EXPECT_LE(out.x + out.w, c.width_px);
      EXPECT_LE(out.y + out.h, c.height_px);
    }
    SDL_FreeSurface(s);
  }
}

TEST(WindowCanvas, AFullDrawPaintsTheLetterboxBlack) {
  const Image img = numbered_image();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1400, 900, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, 0xFFFFFF);  // what the window showed before
  const ScreenFit fit = fit_screen(1400, 900);
  ASSERT_EQ(fit.scale, 2);
  WindowCanvas canvas;
  canvas.draw_all(s, img, fit);
  const struct {
    int x, y;
    uint32_t rgb;
  } probes[] = {
      {0, 0, 0},                                            // the corner
      {fit.x_px - 1, 450, 0},                               // the left bar
      {fit.x_px + 1280, 450, 0},                            // the right bar
      {700, fit.y_px - 1, 0},                               // the top bar
      {700, fit.y_px + 800, 0},                             // the bottom bar
      {fit.x_px, fit.y_px, img.pixels[0]},                  // the screen's first pixel
      {fit.x_px + 1279, fit.y_px + 799, img.pixels.back()}  // and its last
  };
  for (const auto& p : probes)
    EXPECT_EQ(shown(s, raw_pixel(s, p.x, p.y)), p.rgb) << p.x << "," << p.y;
  SDL_FreeSurface(s);
}

}  // namespace
}  // namespace pk::win

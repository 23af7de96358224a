/*
 * Enlarges a rectangle of the machine image by a whole factor into an SDL surface and reports
 * which surface pixels it touched. Partial and full draws share one path: the rectangle is scaled
 * and clipped, each machine line is packed once into the surface's pixel format, and its repeats
 * are copied from the row above. A surface that cannot take packed words is drawn by way of a
 * shadow surface, which is kept between draws and is the only state held here.
 */
#include "hosts/window/window_canvas.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace pk::win {
namespace {

// A 0x00RRGGBB pixel as the surface packs it (SDL_MapRGB's arithmetic for
// packed formats, with an opaque alpha where the format has one).
struct Packing {
  int r_shift, g_shift, b_shift, r_loss, g_loss, b_loss;
  uint32_t opaque;
  // With 5-6-5 bits (losses 3, 2, 3 and shifts 11, 5, 0), 0xFF8040 becomes 0xF800 | 0x0400 |
  // 0x0008 = 0xFC08.
  uint32_t operator()(uint32_t rgb) const {
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return (r >> r_loss) << r_shift | (g >> g_loss) << g_shift | (b >> b_loss) << b_shift | opaque;
  }
};

Packing packing_of(const SDL_PixelFormat& f) {
  return {f.Rshift, f.Gshift, f.Bshift, f.Rloss, f.Gloss, f.Bloss, f.Amask};
}

// Shifts alone cannot produce a palette index, and a three-byte pixel has no matching word type,
// so both go through the shadow.
bool packed_words(const SDL_Surface* s) {
  return (s->format->BytesPerPixel == 4 || s->format->BytesPerPixel == 2) && !s->format->palette &&
         SDL_PIXELTYPE(s->format->format) != SDL_PIXELTYPE_ARRAYU8;
}

template <typename Word>
void put_row(uint8_t* row, int from_x, const uint32_t* src, int x0, int x1, int scale, int first_px,
             int last_px, const Packing& pack) {
  // Destination pixel d shows source pixel (d - from_x) / scale.
  Word* out = reinterpret_cast<Word*>(row);
  // No 0x00RRGGBB value equals this, so the first pixel is packed, and a run of one colour after
  // it reuses the word.
  uint32_t last_rgb = ~0u;
  Word word = 0;
  for (int d = first_px; d < last_px; ++d) {
    // With from_x 10 and scale 3, d 10 to 12 show source pixel 0 and d 13 shows pixel 1. The clamp
    // keeps reads inside the area.
    const uint32_t rgb = src[std::clamp((d - from_x) / scale, x0, x1 - 1)];
    if (rgb != last_rgb) {
      last_rgb = rgb;
      word = static_cast<Word>(pack(rgb));
    }
    out[d] = word;
  }
}

// `area` of `image` into `s` (packed words), returning the surface's rectangle.
PixelRect write_scaled(SDL_Surface* s, const Image& image, const PixelRect& area,
                       const ScreenFit& fit) {
  const PixelRect out = scaled_area(area, fit, s->w, s->h);
  if (out.empty()) return out;
  const Packing pack = packing_of(*s->format);
  const int bytes = s->format->BytesPerPixel;
  const int k = fit.scale;
  // The lock comes before `pixels` is read, as SDL guarantees that pointer only while such a
  // surface is locked.
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  auto* base = static_cast<uint8_t*>(s->pixels);
  int drawn_y = -1;  // the machine line last written out in full
  for (int y = out.y; y < out.y + out.h; ++y) {
    const int line = (y - fit.y_px) / k;
    uint8_t* row = base + static_cast<ptrdiff_t>(y) * s->pitch;
    // True only after this call has written the line's first row, so the row above already holds
    // the same columns.
    if (line == drawn_y) {
      // The same machine line again: a copy of the row above.
      std::memcpy(row + out.x * bytes, row - s->pitch + out.x * bytes,
                  static_cast<size_t>(out.w) * bytes);
      continue;
    }
    const uint32_t* src = image.pixels.data() + static_cast<size_t>(line) * image.width_px;
    if (bytes == 4) {
      put_row<uint32_t>(row, fit.x_px, src, area.x, area.x + area.w, k, out.x, out.x + out.w, pack);
    } else {
      put_row<uint16_t>(row, fit.x_px, src, area.x, area.x + area.w, k, out.x, out.x + out.w, pack);
    }
    drawn_y = line;
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return out;
}

}  // namespace

PixelRect scaled_area(const PixelRect& area, const ScreenFit& fit, int width_px, int height_px) {
  // Edges are clipped, not sizes: x 630, w 10 at scale 2 and x_px 20 spans 1280 to 1300, and a
  // width of 1290 leaves 10 pixels.
  const int x0 = std::max(0, fit.x_px + area.x * fit.scale);
  const int y0 = std::max(0, fit.y_px + area.y * fit.scale);
  const int x1 = std::min(width_px, fit.x_px + (area.x + area.w) * fit.scale);
  const int y1 = std::min(height_px, fit.y_px + (area.y + area.h) * fit.scale);
  if (area.empty() || x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

WindowCanvas::~WindowCanvas() {
  if (shadow_) SDL_FreeSurface(shadow_);
}

SDL_Surface* WindowCanvas::shadow_for(SDL_Surface* like) {
  // Only the size is compared, since the shadow's own format is fixed whatever `like` has.
  if (shadow_ && (shadow_->w != like->w || shadow_->h != like->h)) {
    SDL_FreeSurface(shadow_);
    shadow_ = nullptr;
  }
  if (!shadow_)
    shadow_ = SDL_CreateRGBSurfaceWithFormat(0, like->w, like->h, 32, SDL_PIXELFORMAT_RGB888);
  return shadow_;
}

PixelRect WindowCanvas::draw(SDL_Surface* surface, const Image& image, const PixelRect& area,
                             const ScreenFit& fit) {
  if (!surface) return {};
  if (packed_words(surface)) return write_scaled(surface, image, area, fit);
  SDL_Surface* shadow = shadow_for(surface);
  if (!shadow) return {};
  const PixelRect out = write_scaled(shadow, image, area, fit);
  const SDL_Rect from{out.x, out.y, out.w, out.h};
  // The shadow matches the surface's size, so one rectangle serves both; `to` is a copy because
  // SDL writes the clipped destination back into it.
  SDL_Rect to = from;
  if (!out.empty()) SDL_BlitSurface(shadow, &from, surface, &to);
  return out;
}

void WindowCanvas::draw_all(SDL_Surface* surface, const Image& image, const ScreenFit& fit) {
  if (!surface) return;
  // The fill comes first because draw() touches only the screen's rectangle, and it would
  // otherwise wipe the image.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  draw(surface, image, {0, 0, image.width_px, image.height_px}, fit);
}

}  // namespace pk::win

/*
 * Turns a rectangle of the scaled picture into kitty graphics sequences: its pixels are copied
 * out, packed as a PNG, written as base64 and split into chunks. `out` is first touched once the
 * PNG exists, so an empty rectangle or a failed encoding leaves it as it was.
 */
#include "hosts/terminal/pixels/kitty_encoder.h"

#include <algorithm>

#include "hosts/common/png_file.h"
#include "hosts/terminal/base64.h"

namespace pk::term {
namespace {

constexpr size_t kChunkBytes = 4096;

}  // namespace

Image cut_picture(const ScaledPicture& picture, PixelRect rect) {
  // Cutting comes first, so the buffer size and the reads below stay inside the picture.
  rect = picture.clip(rect);
  Image part;
  if (rect.empty()) return part;
  part.width_px = rect.w;
  part.height_px = rect.h;
  part.pixels.resize(static_cast<size_t>(rect.w) * rect.h);
  for (int y = 0; y < rect.h; ++y)
    for (int x = 0; x < rect.w; ++x)
      part.pixels[static_cast<size_t>(y) * rect.w + x] = picture.at(rect.x + x, rect.y + y);
  return part;
}

void encode_kitty(const ScaledPicture& picture, PixelRect rect, const KittyPlacement& at,
                  std::string& out) {
  const Image part = cut_picture(picture, rect);
  if (part.pixels.empty()) return;
  std::string png, error;
  if (!encode_png(part, &png, &error)) return;
  const std::string data = base64(png);
  out += "\x1b[" + std::to_string(at.row + 1) + ';' + std::to_string(at.col + 1) + 'H';
  // a=T send and show, f=100 PNG, q=2 no answer, C=1 the cursor stays,
  // p=1 the image's one placement, replaced when the image comes again.
  std::string keys = "a=T,f=100,q=2,C=1,p=1,i=" + std::to_string(at.id);
  if (at.x_px) keys += ",X=" + std::to_string(at.x_px);
  if (at.y_px) keys += ",Y=" + std::to_string(at.y_px);
  if (at.z) keys += ",z=" + std::to_string(at.z);
  for (size_t from = 0; from < data.size(); from += kChunkBytes) {
    // 10000 bytes go as 4096, 4096 and 1808, the last with m=0; exactly 4096 go as one chunk that
    // is first and last at once.
    const bool more = from + kChunkBytes < data.size();
    out += "\x1b_G";
    if (from == 0) out += keys + ',';
    out += more ? "m=1;" : "m=0;";
    out.append(data, from, kChunkBytes);
    out += "\x1b\\";
  }
}

}  // namespace pk::term

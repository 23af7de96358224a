#include "hosts/window/window_icon.h"

#include "platform/machine.h"

namespace pk::win {
namespace {

constexpr uint32_t kBackground = 0x7777AA;  // the map's background as it starts
constexpr uint32_t kInk = 0xFFFFFF;
constexpr int kLogoByte = 70;  // the logo's first byte in a pixel line
constexpr int kLogoWidthPx = 80, kLogoHeightPx = 16;

bool logo_pixel(const Machine& m, int x, int y) {
  const uint8_t byte = m.graphics.planes[0][static_cast<size_t>(y * 80 + kLogoByte + x / 8)];
  return byte & (0x80 >> (x % 8));
}

struct Part {
  int from_px, to_px;  // columns of the logo
  int at_x_px, at_y_px;
};
// The letters are 11 pixels apart from x = 2: PLOT, then KIT.
constexpr Part kParts[] = {{2, 46, 10, 14}, {46, 79, 16, 36}};

}  // namespace

std::vector<uint32_t> icon_pixels(const Machine& m) {
  bool any = false;
  for (int y = 0; y < kLogoHeightPx && !any; ++y)
    for (int x = 0; x < kLogoWidthPx && !any; ++x) any = logo_pixel(m, x, y);
  if (!any) return {};
  std::vector<uint32_t> px(static_cast<size_t>(kIconPx) * kIconPx, kBackground);
  for (const Part& p : kParts)
    for (int y = 0; y < kLogoHeightPx; ++y)
      for (int x = p.from_px; x < p.to_px; ++x)
        if (logo_pixel(m, x, y))
          px[static_cast<size_t>((p.at_y_px + y) * kIconPx + p.at_x_px + x - p.from_px)] = kInk;
  return px;
}

}  // namespace pk::win

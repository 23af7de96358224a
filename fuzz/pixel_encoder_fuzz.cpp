// The sixel and kitty encoders for any picture, scale and part: the bytes
// sent read back, in a terminal that draws pictures, as the part of the
// picture where it belongs and nothing outside it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/pixel_terminal.h"
#include "hosts/terminal/pixels/kitty_encoder.h"
#include "hosts/terminal/pixels/sixel_encoder.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size, at = 0;
  int next(int bound) { return at < size ? data[at++] % bound : 0; }
};

void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  pk::Image image;
  image.width_px = 1 + in.next(96);
  image.height_px = 1 + in.next(64);
  const int colours = 1 + in.next(255) + in.next(2) * 255;  // past the registers too
  const int scale = 1 + in.next(3);
  const bool kitty = in.next(2);
  pk::PixelRect rect{in.next(300) - 20, in.next(200) - 20, in.next(300), in.next(200)};
  const pk::term::ScaledPicture pic{&image, scale};
  for (int i = 0; i < image.width_px * image.height_px; ++i)
    image.pixels.push_back(static_cast<uint32_t>(in.next(colours)) * 0x010305u & 0xFFFFFF);
  const int cell_w = 1 + in.next(20), cell_h = 1 + in.next(40);
  pk::term::SixelOrigin origin{in.next(4) * cell_w, in.next(4) * cell_h};
  if (kitty) origin = {};

  std::string out;
  const pk::PixelRect part = pic.clip(rect);
  if (kitty) {
    pk::term::KittyPlacement at;
    at.id = 1 + static_cast<uint32_t>(in.next(200));
    at.col = part.x / cell_w;
    at.row = part.y / cell_h;
    at.x_px = part.x % cell_w;
    at.y_px = part.y % cell_h;
    pk::term::encode_kitty(pic, rect, at, out);
  } else {
    pk::term::encode_sixel(pic, rect, origin, out);
  }
  for (unsigned char c : out)
    if (c >= 0x80 || (c < 0x20 && c != 0x1b)) fail("a byte no picture sequence has");

  pk::test::PixelTerminal terminal(pic.width_px(), pic.height_px(), cell_w, cell_h);
  terminal.set_sixel_origin(origin.x_px, origin.y_px);
  terminal.feed(out);
  if (terminal.error()) fail(terminal.error_text().c_str());
  const std::vector<uint32_t> shown = terminal.pixels();
  // The part: cut to the picture, and for sixel to what lies right of and
  // below where the image begins.
  const int x0 = std::max(part.x, origin.x_px), y0 = std::max(part.y, origin.y_px);
  const int x1 = part.x + part.w, y1 = part.y + part.h;
  for (int y = 0; y < pic.height_px(); ++y)
    for (int x = 0; x < pic.width_px(); ++x) {
      const bool in_part = x >= x0 && x < x1 && y >= y0 && y < y1;
      const uint32_t got = shown[static_cast<size_t>(y) * pic.width_px() + x];
      if (!in_part) {
        if (got != pk::test::PixelTerminal::kUndrawn) fail("a pixel outside the part drawn");
      } else if (kitty || colours <= pk::term::kSixelRegisters) {
        const uint32_t want =
            kitty ? pic.at(x, y) : pk::test::PixelTerminal::through_percent(pic.at(x, y));
        if (got != want) fail("a pixel of the part wrong");
      } else if (got == pk::test::PixelTerminal::kUndrawn) {
        fail("a pixel of the part not drawn");
      }
    }
  return 0;
}

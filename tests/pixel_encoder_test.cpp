// The sixel and kitty encoders, read back by a terminal that draws
// pictures: each part of the picture lands where it belongs, at each
// scale, and nothing outside it changes.
#include <gtest/gtest.h>

#include <random>

#include "hosts/terminal/pixels/kitty_encoder.h"
#include "hosts/terminal/pixels/sixel_encoder.h"
#include "pixel_terminal.h"

namespace pk::test {
namespace {

using term::ScaledPicture;

// A picture like the compositor's: a few colours in runs, with noise.
Image test_picture(int colours, unsigned seed = 7) {
  // The fixed seed gives the same picture on each run, so a failure can be repeated.
  Image image;
  image.width_px = 640;
  image.height_px = 400;
  std::mt19937 rng(seed);
  std::vector<uint32_t> palette;
  // The mask keeps the top byte zero, so no colour of the picture can equal
  // PixelTerminal::kUndrawn.
  for (int i = 0; i < colours; ++i) palette.push_back(rng() & 0xFFFFFF);
  uint32_t c = palette[0];
  for (int i = 0; i < 640 * 400; ++i) {
    // About one pixel in seven picks from the palette again, and may pick the same colour. Runs
    // carry on over row ends.
    if (rng() % 7 == 0) c = palette[rng() % palette.size()];
    image.pixels.push_back(c);
  }
  return image;
}

struct Case {
  const char* what;
  // In pixels of the scaled picture: at scale 2 the whole picture is 1280 x 800.
  PixelRect rect;
  int scale;
};

// Sixel rows are six pixels high, so y 203 = 33 * 6 + 5 is the last line of its row, and 11 lines
// from there touch three rows. The part at (600, 380) clips to 40 x 20.
const Case kCases[] = {
    {"the whole picture", {0, 0, 640, 400}, 1},
    {"the whole picture twice as large", {0, 0, 1280, 800}, 2},
    {"one cell", {8 * 40, 16 * 12, 8, 16}, 1},
    {"one cell at three times", {24 * 40, 48 * 12, 24, 48}, 3},
    {"a band that starts inside a sixel row", {100, 203, 37, 11}, 1},
    {"one pixel", {639, 399, 1, 1}, 1},
    {"a part reaching past the picture", {600, 380, 100, 100}, 1},
    {"the bottom row of cells at twice", {0, 768, 1280, 32}, 2},
};

// `width` is the row length of `shown`, which must be at least as large as the scaled picture.
void expect_only_rect(const std::vector<uint32_t>& shown, int width, const ScaledPicture& pic,
                      PixelRect rect, bool sixel) {
  rect = pic.clip(rect);
  // Wrong pixels are counted, so a failure gives two totals and not a message for each pixel.
  long wrong = 0, outside = 0;
  for (int y = 0; y < pic.height_px(); ++y)
    for (int x = 0; x < pic.width_px(); ++x) {
      const uint32_t got = shown[static_cast<size_t>(y) * width + x];
      const bool in = x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
      if (!in) {
        outside += got != PixelTerminal::kUndrawn;
      } else {
        // Sixel carries colours as per cents and loses some precision, so the wanted colour makes
        // the same round trip. Kitty carries a PNG and must match exactly.
        const uint32_t want = sixel ? PixelTerminal::through_percent(pic.at(x, y)) : pic.at(x, y);
        wrong += got != want;
      }
    }
  EXPECT_EQ(wrong, 0) << "pixels of the part shown wrong";
  EXPECT_EQ(outside, 0) << "pixels outside the part drawn";
}

TEST(PixelEncoders, ASixelImagePaintsItsPartAndLeavesTheRestAsItWas) {
  const Image image = test_picture(20);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ScaledPicture pic{&image, c.scale};
    std::string out;
    term::encode_sixel(pic, c.rect, {}, out);
    // Nothing moves the sixel origin, so the image itself has to skip the blank space above and
    // left of the part.
    PixelTerminal terminal(pic.width_px(), pic.height_px(), 8 * c.scale, 16 * c.scale);
    terminal.feed(out);
    ASSERT_FALSE(terminal.error()) << terminal.error_text();
    expect_only_rect(terminal.pixels(), pic.width_px(), pic, c.rect, true);
  }
}

TEST(PixelEncoders, AKittyImageShowsItsPartExactlyAtItsCellAndOffset) {
  const Image image = test_picture(20);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ScaledPicture pic{&image, c.scale};
    // Cells that do not divide the picture: the part starts inside one.
    for (const auto& [cell_w, cell_h] : {std::pair{8, 16}, std::pair{7, 15}}) {
      // The cell comes from the clipped corner, which is where the first pixel sent must land.
      const PixelRect r = pic.clip(c.rect);
      term::KittyPlacement at;
      at.id = 5;
      // With 7 x 15 cells, the part at (100, 203) starts in column 14, row 13, at offset (2, 8):
      // 14 * 7 + 2 = 100 and 13 * 15 + 8 = 203.
      at.col = r.x / cell_w;
      at.row = r.y / cell_h;
      at.x_px = r.x % cell_w;
      at.y_px = r.y % cell_h;
      std::string out;
      term::encode_kitty(pic, c.rect, at, out);
      PixelTerminal terminal(pic.width_px(), pic.height_px(), cell_w, cell_h);
      terminal.feed(out);
      ASSERT_FALSE(terminal.error()) << terminal.error_text();
      expect_only_rect(terminal.pixels(), pic.width_px(), pic, c.rect, false);
    }
  }
}

TEST(PixelEncoders, AKittyImageSentAgainUnderItsIdReplacesTheOneShown) {
  const Image first = test_picture(4, 1), second = test_picture(4, 2);
  PixelTerminal terminal(640, 400, 8, 16);
  std::string out;
  // Column 2 and row 3 of 8 x 16 cells are pixel (16, 48), the corner of `rect`; the two must be
  // changed together.
  term::KittyPlacement at{9, 2, 3, 0, 0, 1};
  const PixelRect rect{16, 48, 64, 32};
  term::encode_kitty({&first, 1}, rect, at, out);
  term::encode_kitty({&second, 1}, rect, at, out);
  terminal.feed(out);
  ASSERT_FALSE(terminal.error()) << terminal.error_text();
  EXPECT_EQ(terminal.images(), 1u);
  expect_only_rect(terminal.pixels(), 640, {&second, 1}, rect, false);
  terminal.feed(term::kKittyDeleteAll);
  EXPECT_EQ(terminal.images(), 0u);
}

// A picture of noise makes a PNG of many chunks; each stays within 4096
// bytes and the image still comes whole.
TEST(PixelEncoders, ALargeKittyImageGoesInChunks) {
  // Thousands of colours in short runs compress badly, which keeps the PNG far above one chunk.
  const Image noise = test_picture(4000, 3);
  std::string out;
  term::encode_kitty({&noise, 1}, {0, 0, 640, 400}, {1, 0, 0, 0, 0, 0}, out);
  // Each chunk has two escape bytes, one that opens it and one in its terminator, so more than 20
  // means about ten chunks or more.
  EXPECT_GT(std::count(out.begin(), out.end(), '\x1b'), 20) << "one chunk";
  PixelTerminal terminal(640, 400, 8, 16);
  terminal.feed(out);
  // The terminal reports a chunk over 4096 bytes as an error, so this line checks the size limit.
  ASSERT_FALSE(terminal.error()) << terminal.error_text();
  EXPECT_EQ(terminal.picture(640, 400).pixels, noise.pixels);
}

// Past 256 colours a sixel image uses the nearest of its registers: it
// stays a valid image of 256 registers at most.
TEST(PixelEncoders, ASixelImageOfMoreColoursThanRegistersStaysValid) {
  // The 38,400 pixels sent make some 5,500 picks among 1000 colours, so far more than 256 of them
  // appear.
  const Image noise = test_picture(1000, 4);
  std::string out;
  term::encode_sixel({&noise, 1}, {0, 0, 640, 60}, {}, out);
  // Registers count from 0. The semicolon matches definitions only, so these two lines say that
  // 255 is defined and 256 is not.
  EXPECT_EQ(out.find("#256;"), std::string::npos);
  EXPECT_NE(out.find("#255;"), std::string::npos);
  PixelTerminal terminal(640, 400, 8, 16);
  terminal.feed(out);
  // The colours are not compared, since many are replaced by near ones; use of an undefined
  // register would still be an error.
  EXPECT_FALSE(terminal.error()) << terminal.error_text();
}

TEST(PixelEncoders, NothingIsSentForAnEmptyPart) {
  const Image image = test_picture(3);
  std::string out;
  // The part starts right of the picture, then has no width, then lies below the picture. `out` is
  // shared, so a byte from one of the calls fails the test.
  term::encode_sixel({&image, 1}, {700, 0, 10, 10}, {}, out);
  term::encode_sixel({&image, 1}, {0, 0, 0, 10}, {}, out);
  term::encode_kitty({&image, 1}, {0, 500, 10, 10}, {}, out);
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace pk::test

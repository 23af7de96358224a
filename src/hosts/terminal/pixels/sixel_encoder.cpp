// A sixel image runs in bands of six pixel rows. Each band is sent colour
// by colour: the colour's register, then for every column a character
// whose six bits say which of the band's pixels take that colour, runs of
// one character shortened to a repeat; a carriage return ($) goes back for
// the next colour, a new line (-) down to the next band.
#include "hosts/terminal/pixels/sixel_encoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace pk::term {
namespace {

constexpr int kBandRows = 6;
constexpr char kBlankSixel = '?';  // no pixel of the band: transparent here
constexpr int kMinRepeat = 4;      // "!3x" is no shorter than "xxx"

void put_number(int n, std::string& out) { out += std::to_string(n); }

// The colour registers of one image: the colours in the order they first
// show, the rest mapped to the nearest.
class Registers {
 public:
  int index_of(uint32_t colour) {
    if (last_ >= 0 && colours_[last_] == colour) return last_;
    for (size_t i = 0; i < colours_.size(); ++i)
      if (colours_[i] == colour) return last_ = static_cast<int>(i);
    if (colours_.size() < kSixelRegisters) {
      colours_.push_back(colour);
      return last_ = static_cast<int>(colours_.size() - 1);
    }
    return nearest(colour);
  }
  const std::vector<uint32_t>& colours() const { return colours_; }

 private:
  int nearest(uint32_t colour) const {
    int best = 0;
    long best_d = -1;
    for (size_t i = 0; i < colours_.size(); ++i) {
      long d = 0;
      for (int shift : {16, 8, 0}) {
        const long c = static_cast<long>(colour >> shift & 0xFF) -
                       static_cast<long>(colours_[i] >> shift & 0xFF);
        d += c * c;
      }
      if (best_d < 0 || d < best_d) best_d = d, best = static_cast<int>(i);
    }
    return best;
  }
  std::vector<uint32_t> colours_;
  int last_ = -1;
};

// Sixel characters with runs of one character as repeats.
class SixelLine {
 public:
  explicit SixelLine(std::string& out) : out_(out) {}
  void put(char c, int count = 1) {
    if (c == run_char_) {
      run_ += count;
      return;
    }
    flush();
    run_char_ = c;
    run_ = count;
  }
  void flush() {
    if (run_ >= kMinRepeat) {
      out_ += '!';
      put_number(run_, out_);
      out_ += run_char_;
    } else {
      out_.append(static_cast<size_t>(run_), run_char_);
    }
    run_ = 0;
    run_char_ = 0;
  }

 private:
  std::string& out_;
  char run_char_ = 0;
  int run_ = 0;
};

}  // namespace

int sixel_percent(int level) { return (level * 100 + 127) / 255; }

void encode_sixel(const ScaledPicture& picture, PixelRect rect, SixelOrigin origin,
                  std::string& out) {
  rect = picture.clip(rect);
  const int x0 = std::max(rect.x, origin.x_px), y0 = std::max(rect.y, origin.y_px);
  const int x1 = rect.x + rect.w, y1 = rect.y + rect.h;
  if (x0 >= x1 || y0 >= y1) return;
  const int width = x1 - x0;

  // Each pixel's register, band by band, found before anything is sent:
  // the registers are defined at the start.
  Registers registers;
  const int first_band = (y0 - origin.y_px) / kBandRows,
            last_band = (y1 - 1 - origin.y_px) / kBandRows;
  const int bands = last_band - first_band + 1;
  std::vector<int16_t> index(static_cast<size_t>(bands) * kBandRows * width, -1);
  for (int y = y0; y < y1; ++y) {
    const int band = (y - origin.y_px) / kBandRows - first_band;
    const int bit = (y - origin.y_px) % kBandRows;
    int16_t* row = &index[(static_cast<size_t>(band) * kBandRows + bit) * width];
    for (int x = x0; x < x1; ++x)
      row[x - x0] = static_cast<int16_t>(registers.index_of(picture.at(x, y)));
  }

  out += "\x1bP9;1;0q";  // sixel: square pixels, what is not drawn left as it is
  out += "\"1;1;";       // raster attributes: 1:1, the image's size
  put_number(x1 - origin.x_px, out);
  out += ';';
  put_number(y1 - origin.y_px, out);
  const std::vector<uint32_t>& colours = registers.colours();
  for (size_t i = 0; i < colours.size(); ++i) {
    out += '#';
    put_number(static_cast<int>(i), out);
    out += ";2";  // RGB in per cent
    for (int shift : {16, 8, 0}) {
      out += ';';
      put_number(sixel_percent(static_cast<int>(colours[i] >> shift & 0xFF)), out);
    }
  }
  out.append(static_cast<size_t>(first_band), '-');

  std::vector<uint8_t> masks(static_cast<size_t>(width));
  std::vector<bool> in_band(colours.size());
  for (int band = 0; band < bands; ++band) {
    const int16_t* rows = &index[static_cast<size_t>(band) * kBandRows * width];
    std::fill(in_band.begin(), in_band.end(), false);
    for (int i = 0; i < kBandRows * width; ++i)
      if (rows[i] >= 0) in_band[static_cast<size_t>(rows[i])] = true;
    bool first_colour = true;
    for (size_t c = 0; c < colours.size(); ++c) {
      if (!in_band[c]) continue;
      int last = -1;
      for (int x = 0; x < width; ++x) {
        uint8_t mask = 0;
        for (int bit = 0; bit < kBandRows; ++bit)
          if (rows[bit * width + x] == static_cast<int16_t>(c))
            mask |= static_cast<uint8_t>(1 << bit);
        masks[static_cast<size_t>(x)] = mask;
        if (mask) last = x;
      }
      if (!first_colour) out += '$';  // back to the band's first column
      first_colour = false;
      out += '#';
      put_number(static_cast<int>(c), out);
      SixelLine line(out);
      line.put(kBlankSixel, x0 - origin.x_px);
      for (int x = 0; x <= last; ++x)
        line.put(static_cast<char>('?' + masks[static_cast<size_t>(x)]));
      line.flush();
    }
    if (band + 1 < bands) out += '-';
  }
  out += "\x1b\\";  // string terminator
}

}  // namespace pk::term

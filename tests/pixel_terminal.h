// A terminal that draws pictures, for tests and the fuzz target: a canvas
// of pixels behind cells of a given size that takes the cursor moves, the
// screen clear, sixel images (in sixel display mode: from the top left,
// what is not drawn left as it is) and kitty graphics (PNG images by id,
// shown at a cell with an offset, one replacing another of its id, in the
// order of their z-index). Bytes it does not know are skipped.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/compositor.h"
#include "hosts/common/png_file.h"
#include "hosts/terminal/pixels/sixel_encoder.h"

namespace pk::test {

// feed() splits the bytes into sequences and hands them to csi(), sixel() and kitty(). Sixels are
// painted into the canvas at once, while kitty images are kept apart by id and laid over it only
// when pixels() is called, so one can be replaced or deleted without harm to what is under it.
// Check error() after feeding: a bad image is dropped and the rest is still read.
class PixelTerminal {
 public:
  static constexpr uint32_t kUndrawn = 0xFF000000;  // no colour a picture has

  // The cell size matters only to kitty images, which are placed by the cursor; sixels ignore it.
  PixelTerminal(int width_px, int height_px, int cell_w_px, int cell_h_px)
      : width_(width_px),
        height_(height_px),
        cell_w_(cell_w_px),
        cell_h_(cell_h_px),
        sixels_(static_cast<size_t>(width_px) * height_px, kUndrawn) {}

  // Takes bytes as the terminal reads them: whole sequences.
  void feed(std::string_view bytes) {
    // A sequence cut off at the end of one call is not continued in the next. A kitty image may
    // still span calls, because its chunks are gathered in members.
    size_t i = 0;
    while (i < bytes.size()) {
      // Plain text is skipped and does not move the cursor.
      if (bytes[i] != '\x1b' || i + 1 >= bytes.size()) {
        ++i;
        continue;
      }
      const char kind = bytes[i + 1];
      if (kind == '[') {
        i = csi(bytes, i + 2);
      } else if (kind == 'P' || kind == '_') {
        const size_t end = bytes.find("\x1b\\", i + 2);
        // Without a terminator the body runs to the end of the input and is still read.
        const size_t stop = end == std::string_view::npos ? bytes.size() : end;
        const std::string_view body = bytes.substr(i + 2, stop - i - 2);
        if (kind == 'P') {
          sixel(body);
        } else {
          kitty(body);
        }
        i = end == std::string_view::npos ? bytes.size() : end + 2;
      } else {
        // Other escapes are taken as two bytes long.
        i += 2;
      }
    }
  }

  // What the screen shows: the sixel canvas with the kitty images over it.
  std::vector<uint32_t> pixels() const {
    std::vector<uint32_t> out = sixels_;
    std::vector<const Placed*> order;
    for (const auto& [id, p] : placed_) order.push_back(&p);
    // A lower z-index is drawn first; among equals the image that came later ends on top. The
    // map's own order, by id, plays no part.
    std::stable_sort(order.begin(), order.end(), [](const Placed* a, const Placed* b) {
      return a->z != b->z ? a->z < b->z : a->serial < b->serial;
    });
    for (const Placed* p : order) {
      for (int y = 0; y < p->image.height_px; ++y)
        for (int x = 0; x < p->image.width_px; ++x) {
          const int sx = p->x_px + x, sy = p->y_px + y;
          if (sx < width_ && sy < height_)
            out[static_cast<size_t>(sy) * width_ + sx] =
                p->image.pixels[static_cast<size_t>(y) * p->image.width_px + x];
        }
    }
    return out;
  }
  // The part of the screen a picture of `w` x `h` pixels at the top left covers.
  Image picture(int w, int h) const {
    // `w` and `h` must not exceed the canvas, since rows are taken from it without clipping.
    const std::vector<uint32_t> all = pixels();
    Image out;
    out.width_px = w;
    out.height_px = h;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out.pixels.push_back(all[static_cast<size_t>(y) * width_ + x]);
    return out;
  }
  size_t images() const { return placed_.size(); }
  // Where sixel images begin (the top left in sixel display mode).
  void set_sixel_origin(int x_px, int y_px) {
    // Applies to images fed afterwards; pixels already drawn stay where they are.
    sixel_x_ = x_px;
    sixel_y_ = y_px;
  }
  bool error() const { return !error_.empty(); }
  const std::string& error_text() const { return error_; }

  // The 0-255 level a terminal makes of a sixel colour's per cent, and the
  // colour it shows for one sent as its per cents.
  static int level_of_percent(int percent) { return (percent * 255 + 50) / 100; }
  // Uses the encoder's own sixel_percent, so an expected colour is rounded as the encoder rounds
  // it. On the way back 50 per cent becomes (50 * 255 + 50) / 100 = 128.
  static uint32_t through_percent(uint32_t c) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
      out |= static_cast<uint32_t>(
                 level_of_percent(term::sixel_percent(static_cast<int>(c >> shift & 0xFF))))
             << shift;
    return out;
  }

 private:
  // The position is in screen pixels, fixed when the image arrives; later cursor moves do not
  // shift it.
  struct Placed {
    Image image;
    int x_px = 0, y_px = 0, z = 0;
    uint64_t serial = 0;
  };

  // Reads digits from *i and leaves *i after them; with no digit it gives 0 and does not move. The
  // cap at 1 << 20 keeps a long run of digits from overflowing int.
  static int number(std::string_view s, size_t* i) {
    int n = 0;
    while (*i < s.size() && s[*i] >= '0' && s[*i] <= '9') {
      n = std::min(n * 10 + (s[*i] - '0'), 1 << 20);
      ++*i;
    }
    return n;
  }

  // `i` is the first byte after the bracket; the result is where feed() goes on reading.
  size_t csi(std::string_view s, size_t i) {
    std::vector<int> params;
    size_t j = i;
    while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';' || s[j] == '?')) {
      if (s[j] >= '0' && s[j] <= '9') {
        params.push_back(number(s, &j));
      } else {
        ++j;
      }
    }
    // The input ended before the final byte, so the sequence has no effect.
    if (j >= s.size()) return j;
    // Positions are sent counting from 1 and kept from 0, and a missing or zero one means 1:
    // "4;3H" gives row_ 3 and col_ 2.
    if (s[j] == 'H') {
      row_ = params.size() > 0 ? std::max(params[0], 1) - 1 : 0;
      col_ = params.size() > 1 ? std::max(params[1], 1) - 1 : 0;
    } else if (s[j] == 'J' && !params.empty() && params[0] == 2) {
      // A clear removes both layers but leaves the cursor where it is.
      std::fill(sixels_.begin(), sixels_.end(), kUndrawn);
      placed_.clear();
    }
    return j + 1;
  }

  // Registers and position are local, so each image must define the colours it uses and starts
  // again at the origin.
  void sixel(std::string_view s) {
    size_t i = s.find('q');
    if (i == std::string_view::npos) return fail("a sixel image without q");
    ++i;
    std::map<int, uint32_t> colours;
    int colour = 0, x = 0, band = 0;
    while (i < s.size()) {
      const char c = s[i];
      if (c == '"') {
        // The raster attributes are read past and dropped; the size they state does not limit what
        // is drawn.
        ++i;
        for (int k = 0; k < 4 && i < s.size(); ++k) {
          number(s, &i);
          if (i < s.size() && s[i] == ';') ++i;
        }
      } else if (c == '#') {
        ++i;
        // A number alone selects a register; with values after it the register is defined as well.
        // "#3;2;50;0;100" sets register 3 to 0x8000FF and selects it.
        colour = number(s, &i);
        if (i < s.size() && s[i] == ';') {
          int v[4] = {};
          for (int k = 0; k < 4 && i < s.size() && s[i] == ';'; ++k) {
            ++i;
            v[k] = number(s, &i);
          }
          if (v[0] != 2) return fail("a colour not in RGB");
          if (v[1] > 100 || v[2] > 100 || v[3] > 100) return fail("a per cent over 100");
          colours[colour] = static_cast<uint32_t>(level_of_percent(v[1])) << 16 |
                            static_cast<uint32_t>(level_of_percent(v[2])) << 8 |
                            static_cast<uint32_t>(level_of_percent(v[3]));
        }
      } else if (c == '!') {
        ++i;
        const int n = number(s, &i);
        // The test of `i` comes first, so a repeat at the very end is an error and not a read past
        // the body.
        if (i >= s.size() || s[i] < '?' || s[i] > '~') return fail("a repeat of no sixel");
        draw(s[i++], n, colours, colour, &x, band);
      } else if (c == '$') {
        // Back to the left edge of the same band, so that another colour can be drawn over it; '-'
        // also goes down six pixels.
        x = 0;
        ++i;
      } else if (c == '-') {
        x = 0;
        ++band;
        ++i;
      } else if (c >= '?' && c <= '~') {
        draw(c, 1, colours, colour, &x, band);
        ++i;
      } else {
        return fail(std::string("a byte in a sixel image: ") + std::to_string(c));
      }
    }
  }

  void draw(char c, int n, const std::map<int, uint32_t>& colours, int colour, int* x, int band) {
    // The lowest bit is the top pixel of the six: 'A' gives 2, the second pixel down, and '~'
    // gives 63, the full column. '?' gives 0 and only moves x on.
    const int bits = c - '?';
    if (bits && !colours.count(colour)) return fail("a colour register never defined");
    for (int k = 0; k < n; ++k, ++*x)
      for (int b = 0; b < 6; ++b) {
        if (!(bits >> b & 1)) continue;
        const int px = sixel_x_ + *x, py = sixel_y_ + band * 6 + b;
        // Pixels past the right or bottom edge are dropped, while x still advances.
        if (px < width_ && py < height_)
          sixels_[static_cast<size_t>(py) * width_ + px] = colours.at(colour);
      }
  }

  void kitty(std::string_view s) {
    if (s.empty() || s[0] != 'G') return fail("an APC that is not kitty graphics");
    const size_t semi = s.find(';');
    const std::string_view keys =
        s.substr(1, semi == std::string_view::npos ? s.size() - 1 : semi - 1);
    // The payload follows the first semicolon; without one, everything after the G is keys.
    const std::string_view payload = semi == std::string_view::npos ? "" : s.substr(semi + 1);
    std::map<char, std::string> k;
    for (size_t i = 0; i < keys.size();) {
      const size_t comma = keys.find(',', i);
      const std::string_view kv =
          keys.substr(i, comma == std::string_view::npos ? keys.size() - i : comma - i);
      // Only keys of one letter are kept; looking up one that was not sent gives an empty string.
      if (kv.size() >= 2 && kv[1] == '=') k[kv[0]] = std::string(kv.substr(2));
      i = comma == std::string_view::npos ? keys.size() : comma + 1;
    }
    if (payload.size() > 4096) return fail("a chunk over 4096 bytes");
    // Only the first chunk's keys describe the image. From later chunks just `m` and the payload
    // are used.
    if (!in_chunks_) {
      if (k['a'] == "d") {
        // A delete that names no target counts as one of everything; other targets are accepted
        // and change nothing.
        if (k['d'] == "A" || k['d'] == "a" || k['d'].empty()) placed_.clear();
        return;
      }
      if (k['a'] != "T" || k['f'] != "100") return fail("kitty graphics other than a PNG shown");
      pending_ = k;
      data_.clear();
    }
    data_ += payload;
    // m=1 promises another chunk; m=0 or no m ends the image, which is decoded only then.
    in_chunks_ = k.count('m') && k['m'] == "1";
    if (in_chunks_) return;
    std::string png;
    // placed_ is changed last, so an image that fails here or below leaves the one shown under its
    // id in place.
    if (!unbase64(data_, &png)) return fail("a payload that is not base64");
    Placed p;
    std::string why;
    if (!decode_png(png, &p.image, &why)) return fail(why);
    const int id = std::atoi(pending_['i'].c_str());
    // A missing id reads as 0 and is refused too.
    if (id <= 0) return fail("an image without an id");
    // The cursor counts as it stands at the last chunk: column 14 of 7-pixel cells with X=2 starts
    // at pixel 100.
    p.x_px = col_ * cell_w_ + std::atoi(pending_['X'].c_str());
    p.y_px = row_ * cell_h_ + std::atoi(pending_['Y'].c_str());
    if (std::atoi(pending_['X'].c_str()) >= cell_w_ || std::atoi(pending_['Y'].c_str()) >= cell_h_)
      return fail("an offset outside the cell");
    p.z = std::atoi(pending_['z'].c_str());
    // A replacement gets a new serial too, so it moves above the others of its z-index.
    p.serial = ++serial_;
    placed_[id] = std::move(p);
  }

  static bool unbase64(const std::string& in, std::string* out) {
    // Padding is required: the length must be a multiple of four.
    if (in.size() % 4) return false;
    uint32_t v = 0;
    int n = 0;
    for (size_t i = 0; i < in.size(); ++i) {
      const char c = in[i];
      int d;
      if (c >= 'A' && c <= 'Z')
        d = c - 'A';
      else if (c >= 'a' && c <= 'z')
        d = c - 'a' + 26;
      else if (c >= '0' && c <= '9')
        d = c - '0' + 52;
      else if (c == '+')
        d = 62;
      else if (c == '/')
        d = 63;
      else if (c == '=' && i + 2 >= in.size())
        d = -1;
      else
        return false;
      // Padding ends the data, and `n` then says how many digits of the last group are left, 2 or
      // 3.
      if (d < 0) break;
      v = v << 6 | static_cast<uint32_t>(d);
      // Four digits of six bits make 24 bits, which are three bytes.
      if (++n == 4) {
        *out += static_cast<char>(v >> 16);
        *out += static_cast<char>(v >> 8);
        *out += static_cast<char>(v);
        n = 0;
        v = 0;
      }
    }
    // Two digits hold 12 bits, one byte and four spare: "QQ==" gives 1040, and 1040 >> 4 is 65,
    // 'A'. Three hold 18 bits, two bytes and two spare.
    if (n == 2) *out += static_cast<char>(v >> 4);
    if (n == 3) {
      *out += static_cast<char>(v >> 10);
      *out += static_cast<char>(v >> 2);
    }
    return true;
  }

  void fail(const std::string& why) {
    // The first error is kept, as later ones may only follow from it; nothing resets it.
    if (error_.empty()) error_ = why;
  }

  int width_, height_, cell_w_, cell_h_;
  // The cursor, in cells counted from 0.
  int row_ = 0, col_ = 0;
  int sixel_x_ = 0, sixel_y_ = 0;
  std::vector<uint32_t> sixels_;
  std::map<int, Placed> placed_;
  // The keys of the image being received, kept from its first chunk until the last one arrives;
  // data_ gathers its base64 text meanwhile.
  std::map<char, std::string> pending_;
  std::string data_;
  bool in_chunks_ = false;
  uint64_t serial_ = 0;
  std::string error_;
};

}  // namespace pk::test

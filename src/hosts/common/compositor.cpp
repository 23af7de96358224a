// A compose runs in four steps: find the cells whose picture changed (text,
// attributes, graphics bytes under them, the blink phase for blinking cells
// and the cursor, the pointer's old and new place), draw those cells again
// (graphics first, then the glyph by the attribute), draw the pointer over
// them, and report the rectangle that holds every changed pixel.
#include "hosts/common/compositor.h"

#include <algorithm>
#include <cstring>

#include "hosts/common/line_glyphs.h"
#include "platform/text_code.h"

namespace pk {
namespace {

constexpr int kStride = kGraphicsWidthPx;
constexpr int kCellW = 8, kCellH = 16;  // a text cell in pixels
constexpr int kCodes = 0x10000;

// A hollow box: the glyph of a code that has no picture.
constexpr uint8_t kPlaceholder[16] = {0,    0,    0x7E, 0x42, 0x42, 0x42, 0x42, 0x42,
                                      0x42, 0x42, 0x42, 0x42, 0x42, 0x7E, 0,    0};

// The arrow a driver without a shape of its own shows, the same the editor
// hands the NEC driver.
constexpr std::array<uint16_t, 16> kDefaultArrow = {0x8000, 0xC000, 0xE000, 0xF000, 0xF800, 0xFC00,
                                                    0xFE00, 0xFF00, 0xFF80, 0xFFC0, 0xFC00, 0xFC00,
                                                    0xCE00, 0x8E00, 0x0700, 0x0700};

constexpr uint8_t kNoGlyph[16] = {};

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

uint32_t level_rgb(const PaletteEntry& e) {
  return static_cast<uint32_t>(e.red * 17) << 16 | static_cast<uint32_t>(e.green * 17) << 8 |
         static_cast<uint32_t>(e.blue * 17);
}

// Colour numbers: bit 0 blue, bit 1 red, bit 2 green. In digital mode the
// eight colours are fixed; the analog palette applies only in its mode.
std::array<uint32_t, 8> graphics_colours(const GraphicsState& g) {
  std::array<uint32_t, 8> c{};
  for (int i = 0; i < 8; ++i) {
    if (!g.shown) {
      c[i] = kBlack;
    } else if (g.analog_mode) {
      c[i] = level_rgb(g.palette[i]);
    } else {
      c[i] = (i & 2 ? 0xFF0000u : 0) | (i & 4 ? 0x00FF00u : 0) | (i & 1 ? 0x0000FFu : 0);
    }
  }
  return c;
}

// Text colours are always digital: attribute bits 7..5 green, red, blue.
uint32_t text_rgb(uint16_t attr) {
  return (attr & 0x40 ? 0xFF0000u : 0) | (attr & 0x80 ? 0x00FF00u : 0) |
         (attr & 0x20 ? 0x0000FFu : 0);
}

// Each plane byte spread to eight bytes of 0 or 1, leftmost pixel in the
// lowest byte, so that three lookups give the colour numbers of 8 pixels.
struct Spread {
  uint64_t bytes[256];
  constexpr Spread() : bytes() {
    for (int b = 0; b < 256; ++b)
      for (int x = 0; x < 8; ++x)
        if (b & (0x80 >> x)) bytes[b] |= uint64_t{1} << (8 * x);
  }
};
constexpr Spread kSpread;

// Each glyph row byte as eight words of all ones (ink) or zeros, so that a
// row of pixels is chosen without a branch per pixel.
struct MaskWords {
  uint32_t words[256][8];
  constexpr MaskWords() : words() {
    for (int b = 0; b < 256; ++b)
      for (int x = 0; x < 8; ++x) words[b][x] = b & (0x80 >> x) ? ~0u : 0u;
  }
};
constexpr MaskWords kMaskWords;

bool blinking(uint16_t attr) { return (attr & 0x03) == 0x03; }

struct CellSpan {
  int col0, col1, row0, row1;  // inclusive
};

// The cells under the pointer with its one-pixel outline.
CellSpan pointer_cells(int x, int y) {
  return {std::clamp((x - 1) / kCellW, 0, kScreenCols - 1),
          std::clamp((x + 16) / kCellW, 0, kScreenCols - 1),
          std::clamp((y - 1) / kCellH, 0, kScreenRows - 1),
          std::clamp((y + 16) / kCellH, 0, kScreenRows - 1)};
}

// The smallest rectangle that holds both.
PixelRect united(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Compositor::Compositor(std::shared_ptr<GlyphFont> font)
    : font_(std::move(font)), glyph_state_(kCodes, 0), glyphs_(kCodes) {
  image_.width_px = kGraphicsWidthPx;
  image_.height_px = kGraphicsHeightPx;
  image_.pixels.assign(static_cast<size_t>(kGraphicsWidthPx) * kGraphicsHeightPx, kBlack);
  for (auto& p : planes_) p.assign(kPlaneBytes, 0);
}

const uint8_t* Compositor::cell_glyph(uint16_t code) {
  if (glyph_state_[code]) return glyphs_[code].data();
  glyph_state_[code] = 1;
  uint8_t* out = glyphs_[code].data();
  std::memset(out, 0, 16);
  const auto placeholder = [&] { std::memcpy(out, kPlaceholder, 16); };
  const uint8_t low = static_cast<uint8_t>(code & 0xFF);
  const uint8_t high = static_cast<uint8_t>(code >> 8);
  if (cell_kind(code) == CellKind::Half) {
    if (low == 0x00 || low == 0x20) return out;
    if ((low >= 0x80 && low <= 0x9F) || low >= 0xE0) {
      // In graphic mode these bytes are one-cell pieces of our line table.
      if (const LineGlyph* g = line_glyph_ank(low)) {
        uint16_t rows[16];
        line_glyph_rows(*g, false, rows);
        for (int y = 0; y < 16; ++y) out[y] = static_cast<uint8_t>(rows[y] >> 8);
      } else {
        placeholder();
      }
      return out;
    }
    if (const uint8_t* rows = font_ ? font_->half(low) : nullptr) {
      std::memcpy(out, rows, 16);
    } else {
      placeholder();
    }
    return out;
  }
  // A full-width cell: its half of the pair's 16 x 16 picture.
  const bool right = cell_kind(code) == CellKind::Right;
  const uint8_t column = static_cast<uint8_t>(high & 0x7F);
  const int shift = right ? 0 : 8;
  const SjisPair s = text_code_to_sjis(low, column);
  uint16_t rows[16];
  const uint16_t* src = nullptr;
  if (const LineGlyph* g = line_glyph_pair(static_cast<uint16_t>(s.lead << 8 | s.trail))) {
    line_glyph_rows(*g, true, rows);
    src = rows;
  } else if (font_) {
    src = font_->full(static_cast<uint16_t>(((low + 0x20) & 0xFF) << 8 | column));
  }
  if (!src) {
    placeholder();
    return out;
  }
  for (int y = 0; y < 16; ++y) out[y] = static_cast<uint8_t>(src[y] >> shift);
  return out;
}

void Compositor::draw_text_row(uint32_t* dst, const uint16_t* codes, const uint16_t* attrs,
                               const bool* dirty, const uint8_t* const planes[3],
                               const uint32_t colours[8], bool blink_shown, int cursor_col) {
  // What each cell shows, then its pixels line by line, so that the image
  // is written in the order it lies in memory.
  struct Look {
    const uint8_t* glyph;
    uint32_t ink;
    uint8_t flip;  // 0xFF: reverse (or the cursor), the glyph shows the graphics
  };
  Look looks[kScreenCols];
  int cols[kScreenCols];
  int count = 0;
  for (int col = 0; col < kScreenCols; ++col)
    if (!dirty || dirty[col]) cols[count++] = col;
  for (int k = 0; k < count; ++k) {
    const int col = cols[k];
    const uint16_t attr = attrs[col];
    const bool visible = attr & 0x01;
    const bool reverse = visible && (attr & 0x04);
    const bool cursor = col == cursor_col;
    const bool hidden = !visible || ((attr & 0x02) && !blink_shown);
    looks[col] = {hidden ? kNoGlyph : cell_glyph(codes[col]), text_rgb(attr),
                  static_cast<uint8_t>(reverse != cursor ? 0xFF : 0)};
  }
  for (int y = 0; y < kCellH; ++y) {
    uint32_t* line = dst + static_cast<size_t>(y) * kStride;
    const int off = y * 80;
    // Most pixel lines hold no graphics at all: colour 0 behind every glyph.
    bool graphics = planes && count < 16;  // a few cells: not worth the look
    if (planes && !graphics) {
      // Eight bytes at a time: this look runs for every pixel line.
      uint64_t any = 0;
      for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 80; i += 8) {
          uint64_t w;
          std::memcpy(&w, planes[p] + off + i, 8);
          any |= w;
        }
      graphics = any != 0;
    }
    // A whole line without graphics is colour 0 with the glyphs over it.
    const bool whole_plain_line = count == kScreenCols && !graphics;
    if (whole_plain_line) std::fill_n(line, kGraphicsWidthPx, colours[0]);
    for (int k = 0; k < count; ++k) {
      const int col = cols[k];
      const Look& l = looks[col];
      uint32_t* px = line + col * kCellW;
      const uint8_t mask = static_cast<uint8_t>(l.glyph[y] ^ l.flip);
      if (whole_plain_line) {
        if (mask == 0) continue;
        const uint32_t* select = kMaskWords.words[mask];
        const uint32_t back = colours[0], flip = l.ink ^ back;
        for (int x = 0; x < 8; ++x) px[x] = back ^ (flip & select[x]);
        continue;
      }
      uint64_t numbers = 0;
      if (graphics)
        numbers = kSpread.bytes[planes[0][off + col]] | kSpread.bytes[planes[1][off + col]] << 1 |
                  kSpread.bytes[planes[2][off + col]] << 2;
      // The graphics behind, then the ink chosen over it by mask words: no
      // branch per pixel.
      const uint32_t* select = kMaskWords.words[mask];
      if (numbers == 0) {
        const uint32_t back = colours[0], flip = l.ink ^ back;
        for (int x = 0; x < 8; ++x) px[x] = back ^ (flip & select[x]);
      } else {
        for (int x = 0; x < 8; ++x) {
          const uint32_t back = colours[numbers >> (8 * x) & 7];
          px[x] = back ^ ((l.ink ^ back) & select[x]);
        }
      }
    }
  }
}

Compositor::Pointer Compositor::pointer_of(const Machine& m) {
  Pointer p;
  p.shown = m.mouse.pointer_shown;
  if (!p.shown) return p;
  p.x = m.mouse.x_px;
  p.y = m.mouse.y_px;
  if (m.mouse.custom_shape) {
    for (int i = 0; i < 16; ++i)
      p.shape[i] = static_cast<uint16_t>(m.mouse.pointer_shape[2 * i] << 8 |
                                         m.mouse.pointer_shape[2 * i + 1]);
  } else {
    p.shape = kDefaultArrow;
  }
  return p;
}

// The first 16 rows of the driver's pattern are the pointer's pixels, drawn
// white with a black outline so that it shows on any background.
void Compositor::draw_pointer(const Pointer& p) {
  const auto at = [&](int sx, int sy) {
    return sx >= 0 && sx < 16 && sy >= 0 && sy < 16 && (p.shape[sy] & (0x8000 >> sx));
  };
  for (int sy = -1; sy <= 16; ++sy) {
    const int y = p.y + sy;
    if (y < 0 || y >= kGraphicsHeightPx) continue;
    for (int sx = -1; sx <= 16; ++sx) {
      const int x = p.x + sx;
      if (x < 0 || x >= kGraphicsWidthPx) continue;
      uint32_t& px = image_.pixels[static_cast<size_t>(y) * kStride + x];
      if (at(sx, sy)) {
        px = kWhite;
      } else if (at(sx - 1, sy) || at(sx + 1, sy) || at(sx, sy - 1) || at(sx, sy + 1)) {
        px = kBlack;
      }
    }
  }
}

void Compositor::find_damage(const Frame& f, Damage& d) const {
  const Machine& m = f.m;
  const auto& codes = m.text.codes;
  const auto& attrs = m.text.attrs;
  if (m.graphics.generation != graphics_gen_) {
    // Which cells have a changed graphics byte under them.
    for (int y = 0; y < kGraphicsHeightPx; ++y) {
      const int base = y * 80;
      for (int p = 0; p < 3; ++p) {
        const uint8_t* now = m.graphics.planes[p].data() + base;
        const uint8_t* was = planes_[p].data() + base;
        if (std::memcmp(now, was, 80) == 0) continue;
        for (int c = 0; c < 80; ++c)
          if (now[c] != was[c]) d.mark((y / kCellH) * kScreenCols + c);
      }
    }
  }
  for (int row = 0; row < kScreenRows; ++row) {
    const int base = row * kScreenCols;
    const size_t bytes = kScreenCols * sizeof(uint16_t);
    if (std::memcmp(&codes[base], &codes_[base], bytes) == 0 &&
        std::memcmp(&attrs[base], &attrs_[base], bytes) == 0)
      continue;
    for (int i = base; i < base + kScreenCols; ++i)
      if (codes[i] != codes_[i] || attrs[i] != attrs_[i]) d.mark(i);
  }
  if (f.blink_shown != blink_shown_) {
    for (int i = 0; i < kScreenCells; ++i)
      if (blinking(attrs[i])) d.mark(i);
  }
  const Cursor& cursor = f.cursor;
  if (cursor != cursor_ || (cursor.visible && f.blink_shown != blink_shown_)) {
    if (cursor_.visible) d.mark(cursor_.row * kScreenCols + cursor_.col);
    if (cursor.visible) d.mark(cursor.row * kScreenCols + cursor.col);
  }
  if (f.pointer != pointer_ && pointer_.shown) {
    const CellSpan s = pointer_cells(pointer_.x, pointer_.y);
    for (int r = s.row0; r <= s.row1; ++r)
      for (int c = s.col0; c <= s.col1; ++c) d.mark(r * kScreenCols + c);
  }
}

// Drawn again when it moved or changed, or when a cell under it was drawn.
bool Compositor::pointer_due(const Frame& f, const Damage& d, bool all) const {
  const Pointer& pointer = f.pointer;
  if (!pointer.shown) return false;
  if (all || pointer != pointer_) return true;
  const CellSpan s = pointer_cells(pointer.x, pointer.y);
  for (int r = s.row0; r <= s.row1; ++r)
    for (int c = s.col0; c <= s.col1; ++c)
      if (d.cells[r * kScreenCols + c]) return true;
  return false;
}

PixelRect Compositor::draw_damage(const Frame& f, const Damage& d) {
  const Machine& m = f.m;
  const auto& codes = m.text.codes;
  const auto& attrs = m.text.attrs;
  int x0 = kGraphicsWidthPx, y0 = kGraphicsHeightPx, x1 = -1, y1 = -1;
  cells_drawn_ = 0;
  const bool cursor_lit = f.cursor.visible && f.blink_shown;
  for (int row = 0; row < kScreenRows; ++row) {
    if (!d.rows[row]) continue;
    const int base = row * kScreenCols;
    const int off = row * kCellH * 80;
    const uint8_t* const planes[3] = {m.graphics.planes[0].data() + off,
                                      m.graphics.planes[1].data() + off,
                                      m.graphics.planes[2].data() + off};
    draw_text_row(&image_.pixels[static_cast<size_t>(row) * kCellH * kStride], &codes[base],
                  &attrs[base], &d.cells[base], planes, f.colours.data(), f.blink_shown,
                  cursor_lit && row == f.cursor.row ? f.cursor.col : -1);
    for (int col = 0; col < kScreenCols; ++col) {
      if (!d.cells[base + col]) continue;
      ++cells_drawn_;
      x0 = std::min(x0, col * kCellW);
      x1 = std::max(x1, col * kCellW + kCellW);
    }
    y0 = std::min(y0, row * kCellH);
    y1 = std::max(y1, row * kCellH + kCellH);
  }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect Compositor::draw_pointer_over(const Pointer& p) {
  draw_pointer(p);
  const int x0 = std::max(0, p.x - 1), y0 = std::max(0, p.y - 1);
  const int x1 = std::min(kGraphicsWidthPx, p.x + 17), y1 = std::min(kGraphicsHeightPx, p.y + 17);
  return {x0, y0, x1 - x0, y1 - y0};
}

void Compositor::remember(const Frame& f, const Damage& d) {
  const Machine& m = f.m;
  valid_ = true;
  for (int row = 0; row < kScreenRows; ++row) {
    if (!d.rows[row]) continue;
    const int base = row * kScreenCols;
    std::copy_n(&m.text.codes[base], kScreenCols, &codes_[base]);
    std::copy_n(&m.text.attrs[base], kScreenCols, &attrs_[base]);
  }
  if (m.graphics.generation != graphics_gen_ || !planes_valid_) {
    for (int p = 0; p < 3; ++p)
      std::memcpy(planes_[p].data(), m.graphics.planes[p].data(), kPlaneBytes);
    graphics_gen_ = m.graphics.generation;
    planes_valid_ = true;
  }
  colours_ = f.colours;
  blink_shown_ = f.blink_shown;
  cursor_ = f.cursor;
  pointer_ = f.pointer;
}

PixelRect Compositor::compose(const Machine& m, bool blink_shown) {
  const Frame f{
      m, graphics_colours(m.graphics),
      Cursor{m.console.cursor_visible, m.console.row, std::min(m.console.col, kScreenCols - 1)},
      pointer_hidden_ ? Pointer{} : pointer_of(m), blink_shown};
  const bool all = !valid_ || f.colours != colours_;
  Damage d;
  if (all) {
    d.cells.fill(true);
    d.rows.fill(true);
  } else {
    find_damage(f, d);
  }
  const bool pointer_again = pointer_due(f, d, all);
  // The blinking cells are counted again only when an attribute changed.
  if (all || std::memcmp(m.text.attrs.data(), attrs_.data(), sizeof attrs_) != 0)
    blinkers_ = static_cast<int>(std::count_if(m.text.attrs.begin(), m.text.attrs.end(), blinking));
  PixelRect drawn = draw_damage(f, d);
  if (pointer_again) drawn = united(drawn, draw_pointer_over(f.pointer));
  remember(f, d);
  return drawn;
}

Image Compositor::compose_text_page(const uint16_t* codes, const uint16_t* attrs, int rows,
                                    PaletteEntry background) {
  Image page;
  page.width_px = kGraphicsWidthPx;
  page.height_px = rows * kCellH;
  page.pixels.assign(static_cast<size_t>(page.width_px) * page.height_px, kBlack);
  uint32_t colours[8] = {level_rgb(background)};
  for (int row = 0; row < rows; ++row)
    draw_text_row(&page.pixels[static_cast<size_t>(row) * kCellH * kStride],
                  codes + row * kScreenCols, attrs + row * kScreenCols, nullptr, nullptr, colours,
                  true, -1);
  return page;
}

Image Compositor::compose_text_page(const uint16_t* codes, const uint16_t* attrs, int rows,
                                    const std::array<std::vector<uint8_t>, 3>& planes,
                                    const std::array<PaletteEntry, 8>& palette) {
  Image page;
  page.width_px = kGraphicsWidthPx;
  page.height_px = rows * kCellH;
  page.pixels.assign(static_cast<size_t>(page.width_px) * page.height_px, kBlack);
  uint32_t colours[8];
  for (int i = 0; i < 8; ++i) colours[i] = level_rgb(palette[static_cast<size_t>(i)]);
  for (int row = 0; row < rows; ++row) {
    const size_t off = static_cast<size_t>(row) * kCellH * 80;
    const uint8_t* const row_planes[3] = {planes[0].data() + off, planes[1].data() + off,
                                          planes[2].data() + off};
    draw_text_row(&page.pixels[static_cast<size_t>(row) * kCellH * kStride],
                  codes + row * kScreenCols, attrs + row * kScreenCols, nullptr, row_planes,
                  colours, true, -1);
  }
  return page;
}

}  // namespace pk

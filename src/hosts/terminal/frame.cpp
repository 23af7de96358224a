// Painting a frame has three stages: the glyph of each text cell (looked up
// once per code), the braille picture of the graphics behind each blank cell
// (rebuilt only when the planes change), and the colours of the attribute.
#include "hosts/terminal/frame.h"

#include <bit>

#include "hosts/common/line_glyphs.h"
#include "hosts/common/screen_dump.h"
#include "platform/sjis.h"
#include "platform/text_code.h"
#include "platform/utf8.h"

namespace pk::term {
namespace {

// The left cell of the full-width space (JIS 0x2121); its right cell is this
// word plus 0x8000.
constexpr uint16_t kIdeographicSpaceLeft = 0x2101;

// The first character of a glyph table's picture; a byte that starts none
// stands for itself.
char32_t first_char(std::string_view s, size_t* used) {
  if (s.empty()) return 0;
  const Utf8Step step = decode_utf8(s);
  if (step.status != Utf8Status::Ok) {
    *used = 1;
    return static_cast<unsigned char>(s[0]);
  }
  *used = step.used;
  return step.ch;
}

// A character the terminal draws rather than acts on: no C0 or C1 control,
// no DEL.
bool prints(char32_t ch) { return ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0); }

// One cell wherever it is drawn.
bool is_narrow(char32_t ch) { return !is_wide(ch) && !is_unsure_width(ch); }

void set_utf8(char* dst, uint8_t* len, std::string_view s) {
  *len = static_cast<uint8_t>(s.size() > 6 ? 0 : s.size());
  std::memcpy(dst, s.data(), *len);
}

// The digital text colours: attribute bits 7..5 are green, red, blue.
uint32_t text_colour(uint16_t attr) {
  return rgb(attr & 0x40 ? 255 : 0, attr & 0x80 ? 255 : 0, attr & 0x20 ? 255 : 0);
}

uint32_t palette_colour(const PaletteEntry& e) {
  return rgb(e.red * 17, e.green * 17, e.blue * 17);
}

// The colours and blink of a text attribute over `background`.
void set_colours(TermCell& cell, uint16_t attr, uint32_t background) {
  const bool visible = attr & 0x01;
  const bool reverse = visible && (attr & 0x04);
  const uint32_t colour = text_colour(attr);
  cell.fg = reverse ? background : colour;
  cell.bg = reverse ? colour : background;
  cell.flags = visible && (attr & 0x02) ? kBlink : 0;
}

// Words of eight bytes, byte c for graphics colour c (bit 0 blue, bit 1
// red, bit 2 green): a plane's byte in every byte, flipped where colour c
// has that plane's bit clear.
constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kBlueClear = 0x00FF00FF00FF00FFull;   // colours 0, 2, 4, 6
constexpr uint64_t kRedClear = 0x0000FFFF0000FFFFull;    // colours 0, 1, 4, 5
constexpr uint64_t kGreenClear = 0x00000000FFFFFFFFull;  // colours 0 to 3

// The number of bits set in each byte of `word`, in that byte.
uint64_t bits_per_byte(uint64_t word) {
  word -= word >> 1 & 0x5555555555555555ull;
  word = (word & 0x3333333333333333ull) + (word >> 2 & 0x3333333333333333ull);
  return (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0Full;
}

// The pixels of the left half of a cell in each byte of a line's word.
constexpr uint64_t kLeftPixels = 0xF0F0F0F0F0F0F0F0ull;

// One bit for each byte of `word` that is not zero: bit c for byte c.
uint8_t nonzero_bytes(uint64_t word) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t high = (((word & kLow7) + kLow7) | word) & ~kLow7;  // each byte's top bit
  // The top bits, at 8c + 7, gathered into bits 56 + c.
  return static_cast<uint8_t>(((high >> 7) * 0x0102040810204080ull) >> 56);
}

// The 256 braille characters (U+2800 + dots, three bytes each) encoded once
// by the codec: a frame writes one for every blank cell over graphics.
void encode_braille(uint8_t dots, char* out) {
  static const auto kBraille = [] {
    std::array<std::array<char, 3>, 256> all{};
    for (int d = 0; d < 256; ++d) std::memcpy(all[d].data(), encode_utf8(0x2800 + d).data(), 3);
    return all;
  }();
  std::memcpy(out, kBraille[dots].data(), 3);
}

}  // namespace

bool is_wide(char32_t ch) {
  return (ch >= 0x1100 && ch <= 0x115F) || (ch >= 0x2E80 && ch <= 0x303E) ||
         (ch >= 0x3041 && ch <= 0x33FF) || (ch >= 0x3400 && ch <= 0x4DBF) ||
         (ch >= 0x4E00 && ch <= 0x9FFF) || (ch >= 0xA000 && ch <= 0xA4CF) ||
         (ch >= 0xAC00 && ch <= 0xD7A3) || (ch >= 0xF900 && ch <= 0xFAFF) ||
         (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0xFF00 && ch <= 0xFF60) ||
         (ch >= 0xFFE0 && ch <= 0xFFE6) || (ch >= 0x20000 && ch <= 0x3FFFD);
}

bool is_unsure_width(char32_t ch) {
  if (ch < 0x80 || is_wide(ch)) return false;
  const bool braille = ch >= 0x2800 && ch <= 0x28FF;
  const bool half_width_forms = ch >= 0xFF61 && ch <= 0xFFDC;
  return !braille && !half_width_forms;
}

FramePainter::FramePainter() = default;

const FramePainter::Glyph& FramePainter::half_glyph(uint8_t code) {
  if (!half_known_[code]) {
    half_known_[code] = true;
    Glyph& g = half_[code];
    const std::string picture = single_picture_utf8(code);
    const std::string_view s = code == 0         ? std::string_view(" ")
                               : picture.empty() ? std::string_view(kPlaceholder)
                                                 : std::string_view(picture);
    set_utf8(g.utf8, &g.len, s);
    size_t used = 0;
    if (is_unsure_width(first_char(s, &used))) g.flags = kUnsure;
  }
  return half_[code];
}

void FramePainter::pair_glyph(uint16_t left, Glyph* first, Glyph* second, bool* two_cells) {
  auto& page = pair_pages_[left & 0xFF];
  if (!page) page = std::make_unique<std::array<PairGlyph, 128>>();
  PairGlyph& p = (*page)[left >> 8 & 0x7F];
  if (!p.known) {
    p.known = true;
    SjisPair s =
        text_code_to_sjis(static_cast<uint8_t>(left & 0xFF), static_cast<uint8_t>(left >> 8));
    const std::string u = pair_picture_utf8(static_cast<uint16_t>(s.lead << 8 | s.trail));
    // The pair's characters: one of two cells, or two of one cell each
    // (the ruled-line pairs). Anything else (a damaged palette entry whose
    // bytes read as a control, one narrow letter or three) would send the
    // terminal bytes it acts on or shift the rest of the row: placeholders.
    char32_t chars[2] = {};
    size_t ends[2] = {};
    int count = 0;
    for (size_t at = 0; at < u.size() && count <= 2; ++count) {
      size_t used = 0;
      const char32_t ch = first_char(std::string_view(u).substr(at), &used);
      at += used;
      if (count < 2) chars[count] = ch, ends[count] = at;
    }
    const bool one_wide = count == 1 && prints(chars[0]) && !is_narrow(chars[0]);
    const bool two_narrow = count == 2 && prints(chars[0]) && prints(chars[1]) &&
                            !is_wide(chars[0]) && !is_wide(chars[1]);
    if (one_wide) {
      p.two = false;
      set_utf8(p.a.utf8, &p.a.len, u);
      p.a.flags = static_cast<uint8_t>(is_wide(chars[0]) ? kWideLead : kWideLead | kUnsure);
    } else if (two_narrow) {
      p.two = true;
      set_utf8(p.a.utf8, &p.a.len, std::string_view(u).substr(0, ends[0]));
      set_utf8(p.b.utf8, &p.b.len, std::string_view(u).substr(ends[0], ends[1] - ends[0]));
      if (is_unsure_width(chars[0])) p.a.flags = kUnsure | kLinePair;
      if (is_unsure_width(chars[1])) p.b.flags = kUnsure;
    } else {
      p.two = true;
      set_utf8(p.a.utf8, &p.a.len, kPlaceholder);
      p.b = p.a;
    }
  }
  *first = p.a;
  *second = p.b;
  *two_cells = p.two;
}

// Each braille dot stands for 4 x 4 pixels. A cell takes as its background
// the graphics colour that leaves the fewest dots lit (the lines' black
// field, or the layout view's white one), and a dot is lit when any pixel
// of its block has another colour; the lit dots take the commonest of
// those other colours. So dark pixels on the layout view's light field show
// as dots just as light lines on the dark background do.
void FramePainter::refresh_graphics(const Machine& m) {
  if (graphics_valid_ && graphics_gen_ == m.graphics.generation) return;
  graphics_valid_ = true;
  graphics_gen_ = m.graphics.generation;
  const auto& planes = m.graphics.planes;
  // The braille dot of each 4 x 4 block: the left and the right half of the
  // cell, from the top block down.
  static constexpr int kDotOf[2][4] = {{0, 1, 2, 6}, {3, 4, 5, 7}};
  for (int row = 0; row < kScreenRows; ++row) {
    // Which cells of the row have any pixel set, gathered line by line.
    uint8_t any[kScreenCols] = {};
    for (int y = 0; y < 16; ++y) {
      const int off = (row * 16 + y) * 80;
      for (int col = 0; col < kScreenCols; ++col)
        any[col] |= planes[0][off + col] | planes[1][off + col] | planes[2][off + col];
    }
    for (int col = 0; col < kScreenCols; ++col) {
      Picture& picture = pictures_[row * kScreenCols + col];
      picture = {};
      if (!any[col]) continue;  // all colour 0: the plain background

      uint8_t dot_colours[8] = {};  // the colours (one bit each) in each dot's block
      // Byte c of a line's word holds the pixels of colour c, so the eight
      // colours are sorted out together; the pixel counts add up per byte.
      uint64_t sums = 0;
      for (int q = 0; q < 4; ++q) {
        uint64_t seen = 0;
        for (int y = 4 * q; y < 4 * q + 4; ++y) {
          const int off = (row * 16 + y) * 80 + col;
          const uint8_t b = planes[0][off], r = planes[1][off], g = planes[2][off];
          if (!(b | r | g)) {
            // Most lines of a ruled or lettered cell are all colour 0.
            seen |= 0xFF;
            sums += 8;
            continue;
          }
          const uint64_t pixels = (b * kEveryByte ^ kBlueClear) & (r * kEveryByte ^ kRedClear) &
                                  (g * kEveryByte ^ kGreenClear);
          seen |= pixels;
          sums += bits_per_byte(pixels);
        }
        dot_colours[kDotOf[0][q]] = nonzero_bytes(seen & kLeftPixels);
        dot_colours[kDotOf[1][q]] = nonzero_bytes(seen & ~kLeftPixels);
      }
      const auto count = [sums](int c) { return static_cast<int>(sums >> (8 * c) & 0xFF); };
      const uint8_t colours = nonzero_bytes(sums);
      int best_lit = 9;
      for (int c = 0; c < 8; ++c) {
        if (!(colours >> c & 1)) continue;
        uint8_t dots = 0;
        for (int d = 0; d < 8; ++d)
          if (dot_colours[d] & ~(1u << c)) dots |= static_cast<uint8_t>(1u << d);
        const int lit = std::popcount(dots);
        if (lit < best_lit || (lit == best_lit && count(c) > count(picture.background))) {
          best_lit = lit;
          picture.background = static_cast<uint8_t>(c);
          picture.dots = dots;
        }
      }
      int ink = -1;
      for (int c = 0; c < 8; ++c)
        if (c != picture.background && (colours >> c & 1) && (ink < 0 || count(c) > count(ink)))
          ink = c;
      picture.colour = static_cast<uint8_t>(ink < 0 ? 0 : ink);
    }
  }
}

CursorState FramePainter::cursor(const Machine& m) {
  CursorState c;
  c.visible = m.console.cursor_visible;
  c.row = m.console.row;
  c.col = m.console.col < kScreenCols ? m.console.col : kScreenCols - 1;
  return c;
}

RowMask FramePainter::paint(const Machine& m, TermFrame& out, bool with_graphics) {
  const bool graphics = with_graphics && m.graphics.shown;
  if (graphics) refresh_graphics(m);
  RowMask changed{};
  const bool all =
      !painted_ || painted_frame_ != &out || painted_graphics_gen_ != m.graphics.generation;
  // Palette entry 0 is the colour behind every cell that is not reversed,
  // while the graphics are shown; with them off the screen is black.
  const uint32_t background = graphics ? palette_colour(m.graphics.palette[0]) : 0;
  const auto& codes = m.text.codes;
  const auto& attrs = m.text.attrs;
  for (int row = 0; row < kScreenRows; ++row) {
    const int base = row * kScreenCols;
    const size_t row_bytes = kScreenCols * sizeof(uint16_t);
    if (!all && std::memcmp(&codes[base], &painted_codes_[base], row_bytes) == 0 &&
        std::memcmp(&attrs[base], &painted_attrs_[base], row_bytes) == 0)
      continue;
    changed[row] = true;
    for (int col = 0; col < kScreenCols; ++col) {
      const int i = base + col;
      const uint16_t code = codes[i];
      const uint16_t attr = attrs[i];
      TermCell& cell = out[i];
      const bool visible = attr & 0x01;
      const bool reverse = visible && (attr & 0x04);
      set_colours(cell, attr, background);

      Glyph g;
      int extra = 0;  // a second cell filled here
      Glyph second;
      bool two = false;
      if (!visible) {
        g = half_glyph(' ');
      } else if (cell_kind(code) == CellKind::Half) {
        g = half_glyph(static_cast<uint8_t>(code));
      } else if (cell_kind(code) == CellKind::Left && col + 1 < kScreenCols &&
                 codes[i + 1] == static_cast<uint16_t>(code + 0x8000)) {
        pair_glyph(code, &g, &second, &two);
        extra = 1;
      } else if ((code & 0x7FFF) == kIdeographicSpaceLeft) {
        // Either half of a full-width space shows blank on the machine; a
        // prompt blanked one cell short leaves such a half behind.
        g = half_glyph(' ');
      } else {
        g = half_glyph(0xFF);  // a lone half: the placeholder
        set_utf8(g.utf8, &g.len, kPlaceholder);
      }

      const bool blank = extra == 0 && g.len == 1 && g.utf8[0] == ' ';
      const Picture& p = pictures_[i];
      if (blank && graphics && !reverse && (p.dots || p.background)) {
        cell.fg = palette_colour(m.graphics.palette[p.colour]);
        cell.bg = palette_colour(m.graphics.palette[p.background]);
        cell.flags = 0;
        if (p.dots) {
          cell.len = 3;
          encode_braille(p.dots, cell.utf8);
        } else {
          cell.len = 1;
          cell.utf8[0] = ' ';
        }
        continue;
      }
      cell.len = g.len;
      std::memcpy(cell.utf8, g.utf8, g.len);
      cell.flags |= g.flags & (kUnsure | kLinePair);
      if (!extra) continue;
      // The right half keeps its own attribute: a one-cell glyph shows it,
      // and so does the blank after a glyph that a terminal draws one cell
      // wide. Only a glyph drawn two cells wide covers it.
      TermCell& next = out[i + 1];
      const uint16_t attr2 = attrs[i + 1];
      set_colours(next, attr2, background);
      if (two) {
        const Glyph& s = attr2 & 0x01 ? second : half_glyph(' ');
        next.len = s.len;
        std::memcpy(next.utf8, s.utf8, s.len);
        next.flags |= s.flags & kUnsure;
      } else {
        cell.flags |= g.flags & kWideLead;
        next.flags |= kWideTail;
        next.len = 0;
      }
      ++col;
    }
    if (terminal_colours_) {
      for (int col = 0; col < kScreenCols; ++col) {
        TermCell& cell = out[base + col];
        const bool highlight = (attrs[base + col] & 0x05) == 0x05;  // visible and reversed
        cell.fg = highlight ? kReverseForeground : kPlainForeground;
        cell.bg = highlight ? kReverseBackground : kPlainBackground;
      }
    }
  }
  painted_ = true;
  painted_frame_ = &out;
  painted_graphics_gen_ = m.graphics.generation;
  painted_codes_ = codes;
  painted_attrs_ = attrs;
  return changed;
}

}  // namespace pk::term

// A terminal frame: what each of the 80 x 25 cells shows, as the terminal
// draws it (glyph, colours, blink), built from the machine's text screen and
// graphics planes.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/machine.h"

namespace pk::term {

enum CellFlags : uint8_t {
  kBlink = 1,
  kWideLead = 2,  // a full-width glyph covering this cell and the next
  kWideTail = 4,  // covered by the glyph on its left; nothing is sent for it
  kUnsure = 8,    // a glyph whose width terminals disagree on
  // The first cell of a two-cell line piece shown as two one-cell glyphs; a
  // terminal that draws line pieces two cells wide shows its glyph alone
  // across both cells.
  kLinePair = 16,
};

struct TermCell {
  uint32_t fg = 0, bg = 0;  // 0xRRGGBB
  uint8_t flags = 0;
  uint8_t len = 0;  // bytes of utf8
  char utf8[6] = {};

  bool is_blank() const { return len == 1 && utf8[0] == ' ' && !(flags & kBlink); }
  // The colour of a blank's glyph cannot be seen: only its background counts.
  bool operator==(const TermCell& o) const {
    if (bg != o.bg || flags != o.flags || len != o.len || std::memcmp(utf8, o.utf8, len) != 0)
      return false;
    return fg == o.fg || is_blank();
  }
  bool operator!=(const TermCell& o) const { return !(*this == o); }
};

using TermFrame = std::array<TermCell, kScreenCells>;
// The rows a paint changed; the rest are as the previous paint left them.
using RowMask = std::array<bool, kScreenRows>;

struct CursorState {
  bool visible = false;
  int row = 0, col = 0;
  bool operator==(const CursorState&) const = default;
};

// Turns machine state into frames. Glyphs are looked up once per code, and
// the braille pictures of the graphics only when the graphics changed.
class FramePainter {
 public:
  FramePainter();
  // Brings `out`, the frame this painter filled last time, up to the machine;
  // without `graphics` only the text screen shows.
  RowMask paint(const Machine& m, TermFrame& out, bool graphics = true);
  static CursorState cursor(const Machine& m);
  // The terminal's own colours (NO_COLOR): every cell plain or, where the
  // attribute reverses it, a highlight; see ColourDepth::TerminalColours.
  void set_terminal_colours(bool on) { terminal_colours_ = on; }

 private:
  struct Glyph {
    uint8_t len = 0;  // 0: no picture
    uint8_t flags = 0;
    char utf8[6] = {};
  };
  const Glyph& half_glyph(uint8_t code);
  // Fills one or two cells for the full-width pair starting at `cell`.
  void pair_glyph(uint16_t left, Glyph* first, Glyph* second, bool* two_cells);
  void refresh_graphics(const Machine& m);

  std::array<Glyph, 256> half_;
  std::array<bool, 256> half_known_{};
  struct PairGlyph {
    bool known = false;
    bool two = false;  // two narrow glyphs (the ruled-line pairs)
    Glyph a, b;
  };
  // By left-cell code, a page for each JIS row (the code's low byte) made
  // when a character of the row first shows: the whole table would be half
  // a megabyte to clear at start, and a screen uses a few rows only.
  std::array<std::unique_ptr<std::array<PairGlyph, 128>>, 256> pair_pages_;
  // Braille picture of each cell's 8 x 16 pixels: the lit dots, their
  // colour and the colour behind them (graphics colour numbers).
  struct Picture {
    uint8_t dots = 0;
    uint8_t colour = 0;
    uint8_t background = 0;
  };
  std::array<Picture, kScreenCells> pictures_{};
  uint64_t graphics_gen_ = ~0ull;
  bool graphics_valid_ = false;
  // What the last paint was made from, so unchanged rows are skipped.
  bool painted_ = false;
  uint64_t painted_graphics_gen_ = 0;
  std::array<uint16_t, kScreenCells> painted_codes_{};
  std::array<uint16_t, kScreenCells> painted_attrs_{};
  const TermFrame* painted_frame_ = nullptr;
  bool terminal_colours_ = false;
};

// The terminal's idea of widths: true where every terminal draws the
// character two cells wide (East Asian wide and full-width characters).
bool is_wide(char32_t ch);
// True where terminals disagree (East Asian ambiguous): box drawing, arrows,
// Greek and the like, which a terminal set up for CJK draws two cells wide.
bool is_unsure_width(char32_t ch);

inline uint32_t rgb(int r, int g, int b) {
  return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

// The colours of a frame painted in the terminal's own colours: a plain
// cell and a highlight, which the renderer shows in reverse video.
inline constexpr uint32_t kPlainBackground = 0x000000, kPlainForeground = 0xFFFFFF;
inline constexpr uint32_t kReverseBackground = 0xFFFFFF, kReverseForeground = 0x000000;

}  // namespace pk::term

// The compositor: the machine's screen as a 640 x 400 image, composed as
// the PC-9801 does it. The graphics planes, through the palette, lie behind
// the text; a glyph's pixels take the colour of the cell's attribute and the
// rest of the cell shows the graphics; a reverse cell is filled with its
// colour and its glyph shows the graphics; a secret cell shows only the
// graphics; blinking glyphs and the text cursor come and go with the blink
// phase. The mouse pointer is drawn on top. Only what changed since the
// last compose is drawn again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "hosts/common/glyph_font.h"
#include "platform/machine.h"

namespace pk {

// Pixels are 0x00RRGGBB.
struct Image {
  int width_px = 0, height_px = 0;
  std::vector<uint32_t> pixels;
};

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

// The text blinks on the machine's rhythm: 32 frames shown and 32 hidden at
// the 56.4 Hz of the 400-line screen.
inline constexpr int kBlinkHalfPeriodMs = 567;
inline constexpr bool blink_shown_at(int64_t ms) { return (ms / kBlinkHalfPeriodMs) % 2 == 0; }

class Compositor {
 public:
  explicit Compositor(std::shared_ptr<GlyphFont> font = std::make_shared<GlyphFont>());

  // Brings the image up to the machine; returns the area drawn again.
  PixelRect compose(const Machine& m, bool blink_shown);
  const Image& image() const { return image_; }
  const GlyphFont& font() const { return *font_; }
  // The next compose draws everything.
  void invalidate() { valid_ = false; }
  // Leaves the mouse pointer out, for a host whose own pointer shows it
  // (the terminal's).
  void hide_pointer() { pointer_hidden_ = true; }
  // Cells drawn by the last compose.
  int cells_drawn() const { return cells_drawn_; }
  // True when some visible cell blinks or the cursor shows, so the image
  // changes with the blink phase alone.
  bool blinks() const { return blinkers_ > 0 || cursor_.visible; }

  // A page of text `rows` rows of 80 cells high over a plain graphics
  // screen of palette entry `background`: the whole sheet as an image.
  Image compose_text_page(const uint16_t* codes, const uint16_t* attrs, int rows,
                          PaletteEntry background);
  // The same page over graphics planes of its height (blue, red, green; 80
  // bytes a pixel line) in the colours of palette entries 0 to 7.
  Image compose_text_page(const uint16_t* codes, const uint16_t* attrs, int rows,
                          const std::array<std::vector<uint8_t>, 3>& planes,
                          const std::array<PaletteEntry, 8>& palette);

 private:
  struct Pointer {
    bool shown = false;
    int x = 0, y = 0;
    std::array<uint16_t, 16> shape{};
    bool operator==(const Pointer&) const = default;
  };
  struct Cursor {
    bool visible = false;
    int row = 0, col = 0;
    bool operator==(const Cursor&) const = default;
  };

  // Which cells a compose draws again, and their rows.
  struct Damage {
    std::array<bool, kScreenCells> cells{};
    std::array<bool, kScreenRows> rows{};
    void mark(int cell) {
      cells[cell] = true;
      rows[cell / kScreenCols] = true;
    }
  };
  // The machine's screen as one compose reads it.
  struct Frame {
    const Machine& m;
    std::array<uint32_t, 8> colours;
    Cursor cursor;
    Pointer pointer;
    bool blink_shown;
  };
  // The steps of a compose: the cells whose picture changed since the last
  // one, whether the pointer is drawn again, the changed cells drawn (the
  // area they cover), the pointer over them, and what was drawn kept for
  // the next compose to compare with.
  void find_damage(const Frame& f, Damage& d) const;
  bool pointer_due(const Frame& f, const Damage& d, bool all) const;
  PixelRect draw_damage(const Frame& f, const Damage& d);
  PixelRect draw_pointer_over(const Pointer& p);
  void remember(const Frame& f, const Damage& d);

  // The 16 rows of 8 pixels a cell's code shows (a full-width code shows
  // its own half of the 16 x 16 glyph).
  const uint8_t* cell_glyph(uint16_t code);
  // One row of 80 cells (only the `dirty` ones, if given) at `dst`: the
  // graphics of `planes` (none: colour 0) with the text over them.
  void draw_text_row(uint32_t* dst, const uint16_t* codes, const uint16_t* attrs, const bool* dirty,
                     const uint8_t* const planes[3], const uint32_t colours[8], bool blink_shown,
                     int cursor_col);
  void draw_pointer(const Pointer& p);
  static Pointer pointer_of(const Machine& m);

  std::shared_ptr<GlyphFont> font_;
  Image image_;
  std::vector<uint8_t> glyph_state_;  // by code: 0 not looked up, 1 ready
  std::vector<std::array<uint8_t, 16>> glyphs_;

  // What the image was composed from.
  bool valid_ = false;
  std::array<uint16_t, kScreenCells> codes_{}, attrs_{};
  std::array<std::vector<uint8_t>, 3> planes_;
  uint64_t graphics_gen_ = 0;
  bool planes_valid_ = false;  // planes_ holds the planes of graphics_gen_
  std::array<uint32_t, 8> colours_{};
  bool blink_shown_ = true;
  Cursor cursor_;
  Pointer pointer_;
  int blinkers_ = 0;
  int cells_drawn_ = 0;
  bool pointer_hidden_ = false;
};

}  // namespace pk

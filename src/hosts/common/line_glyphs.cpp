/*
 * Finds line-drawing codes in two constant tables, one for two-cell pairs and one for single-cell
 * codes, and turns an entry into text or pixels. The UTF-8 functions try a table first and fall
 * back to the Shift_JIS conversion for any other code. The pixel function works from an entry's
 * arm bits alone, so a lookup must come before it. The pointers handed out lead into static tables
 * and are not for the caller to free.
 */
#include "hosts/common/line_glyphs.h"

#include "platform/sjis.h"

namespace pk {
namespace {

// A pair's horizontal arm to the right runs through both cells; every
// vertical arm stands in the first cell, so "│ " and "┐ " leave the second
// cell empty, as the frame's boxes expect.
constexpr LineGlyph kPairs[] = {
    {0x86A2, kArmLeft | kArmRight, "──"},
    {0x86A3, kArmLeft | kArmRight | kArmThick, "━━"},
    {0x86A4, kArmUp | kArmDown, "│ "},
    {0x86AE, kArmRight | kArmDown, "┌─"},
    {0x86B2, kArmLeft | kArmDown, "┐ "},
    {0x86B6, kArmRight | kArmUp, "└─"},
    {0x86BA, kArmLeft | kArmUp, "┘ "},
    {0x86BE, kArmRight | kArmUp | kArmDown, "├─"},
    {0x86C6, kArmLeft | kArmUp | kArmDown, "┤ "},
    {0x86CE, kArmLeft | kArmRight | kArmDown, "┬─"},
    {0x86D6, kArmLeft | kArmRight | kArmUp, "┴─"},
    {0x86DE, kArmLeft | kArmRight | kArmUp | kArmDown, "┼─"},
};

constexpr LineGlyph kAnk[] = {
    {0x95, kArmLeft | kArmRight, "─"}, {0x96, kArmUp | kArmDown, "│"},
    {0x9C, kArmRight | kArmDown, "┌"}, {0x9D, kArmLeft | kArmDown, "┐"},
    {0x9E, kArmRight | kArmUp, "└"},   {0x9F, kArmLeft | kArmUp, "┘"},
};

}  // namespace

const LineGlyph* line_glyph_pair(uint16_t sjis_code) {
  for (const LineGlyph& g : kPairs)
    if (g.code == sjis_code) return &g;
  return nullptr;
}

const LineGlyph* line_glyph_ank(uint8_t code) {
  for (const LineGlyph& g : kAnk)
    if (g.code == code) return &g;
  return nullptr;
}

std::string pair_picture_utf8(uint16_t sjis_code) {
  if (const LineGlyph* g = line_glyph_pair(sjis_code)) return g->terminal;
  return sjis_pair_to_utf8(sjis_code);
}

std::string single_picture_utf8(uint8_t code) {
  if (const LineGlyph* g = line_glyph_ank(code)) return g->terminal;
  return sjis_single_to_utf8(code);
}

// A wide glyph with right and down arms gives 0 for rows 0 to 6, 0x1FFF for row 7 and 0x1000 for
// rows 8 to 15.
void line_glyph_rows(const LineGlyph& g, bool wide, uint16_t rows[16]) {
  const int width = wide ? 16 : 8;
  const auto bit = [](int x) { return static_cast<uint16_t>(0x8000 >> x); };
  for (int y = 0; y < 16; ++y) {
    uint16_t r = 0;
    const bool horizontal = y == kLineMidY || (g.arms & kArmThick && y == kLineMidY + 1);
    if (horizontal) {
      // A missing arm ends the run at the middle column, so a purely vertical glyph gets just its
      // middle pixel here.
      const int from = g.arms & kArmLeft ? 0 : kLineMidX;
      const int to = g.arms & kArmRight ? width - 1 : kLineMidX;
      for (int x = from; x <= to; ++x) r |= bit(x);
    }
    // Both tests include the middle row, so vertical arms meet the horizontal ones without a gap.
    if ((g.arms & kArmUp && y <= kLineMidY) || (g.arms & kArmDown && y >= kLineMidY))
      r |= bit(kLineMidX);
    rows[y] = r;
  }
}

}  // namespace pk

// The line characters of the PC-98 that code page 932 lacks: the ruled-line
// pairs 0x86xx (two cells) and the graphic-mode ANK pieces (one cell). One
// table gives both pictures: the line arms the window draws and the
// box-drawing characters a terminal shows.
#pragma once

#include <cstdint>
#include <string>

namespace pk {

// Which arms a line glyph has from the middle of its first cell.
enum LineArm : uint8_t {
  kArmLeft = 1,
  kArmRight = 2,
  kArmUp = 4,
  kArmDown = 8,
  kArmThick = 16,  // the horizontal arms two pixels high
};

struct LineGlyph {
  uint16_t code;         // Shift_JIS pair (lead << 8 | trail), or the ANK byte
  uint8_t arms;          // LineArm bits
  const char* terminal;  // UTF-8, one character per cell
};

// The middle of a cell, where arms meet: the pixel column and row within
// the 8 x 16 cell that the ruled grid also runs through.
inline constexpr int kLineMidX = 3;
inline constexpr int kLineMidY = 7;

// The glyph of a ruled-line pair (Shift_JIS code), or nullptr.
const LineGlyph* line_glyph_pair(uint16_t sjis_code);
// The glyph of a graphic-mode ANK byte, or nullptr.
const LineGlyph* line_glyph_ank(uint8_t code);

// What a cell pair shows as UTF-8: the line table first, then code page 932.
// Empty when the code has no picture.
std::string pair_picture_utf8(uint16_t sjis_code);
// What a one-cell code shows as UTF-8 (ASCII, half-width kana, the ANK line
// pieces). Empty when the code has no picture.
std::string single_picture_utf8(uint8_t code);

// The 16 rows of a line glyph, 16 pixels wide (bit 15 leftmost) for a pair,
// 8 pixels (bits 15..8) for an ANK piece.
void line_glyph_rows(const LineGlyph& g, bool wide, uint16_t rows[16]);

}  // namespace pk

// TextCode: the 16-bit word one text-screen cell holds, and the arithmetic
// between it and Shift_JIS. A half-width character is its byte; a full-width
// character takes two cells: low byte JIS row - 0x20, high byte the JIS
// column (left half) or the column + 0x80 (right half).
#pragma once

#include <cstdint>

namespace pk {

using TextCode = uint16_t;

inline constexpr TextCode kBlankCell = 0x0020;

struct CellPair {
  TextCode left;
  TextCode right;
};

struct SjisPair {
  uint8_t lead;
  uint8_t trail;
};

// Standard Shift_JIS to JIS, then the cell form of both halves.
constexpr CellPair sjis_to_text_code(uint8_t s1, uint8_t s2) {
  int j1 = s1 < 0xA0 ? s1 - 0x70 : s1 - 0xB0;
  int t = s2;
  if (t >= 0x80) t -= 1;
  j1 *= 2;
  if (t >= 0x9E) {
    t -= 0x5E;
  } else {
    j1 -= 1;
  }
  int j2 = t - 0x1F;
  uint8_t low = static_cast<uint8_t>(j1 - 0x20);
  return {static_cast<TextCode>(low | (j2 & 0xFF) << 8),
          static_cast<TextCode>(low | ((j2 + 0x80) & 0xFF) << 8)};
}

// The left cell's low and high byte back to the Shift_JIS lead and trail.
constexpr SjisPair text_code_to_sjis(uint8_t c1, uint8_t c2) {
  int j1 = (c1 + 0x20) & 0xFF;
  int s1 = ((j1 - 1) >> 1) + 0x71;
  if (s1 >= 0xA0) s1 += 0x40;
  int s2;
  if (j1 % 2 == 0) {
    s2 = c2 + 0x7E;
  } else {
    s2 = c2 + 0x1F;
    if (s2 >= 0x7F) s2 += 1;
  }
  return {static_cast<uint8_t>(s1), static_cast<uint8_t>(s2)};
}

enum class CellKind { Half, Left, Right };

constexpr CellKind cell_kind(TextCode code) {
  uint8_t high = static_cast<uint8_t>(code >> 8);
  if (high == 0) return CellKind::Half;
  return high < 0x80 ? CellKind::Left : CellKind::Right;
}

// True when the two cells are the left and right half of one character (the
// right half is the left one with 0x80 added to its high byte).
constexpr bool forms_pair(TextCode left, TextCode right) {
  return cell_kind(left) == CellKind::Left && right == static_cast<TextCode>(left + 0x8000);
}

}  // namespace pk

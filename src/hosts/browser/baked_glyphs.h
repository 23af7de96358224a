// The Shinonome glyphs baked into the page at build time, since a page
// cannot read the PCF fonts: the same rows GlyphFont reads through FreeType.
#pragma once

#include <cstdint>

namespace pk::baked {

inline constexpr int kJisCodes = 94 * 94;

// The 8 x 16 glyph of each JIS X 0201 code; half_present has a bit per code.
extern const uint8_t half_rows[256][16];
extern const uint8_t half_present[256 / 8];
// The 16 x 16 glyph of each JIS X 0208 code, by (row - 0x21) * 94 + (col - 0x21).
extern const uint16_t full_rows[kJisCodes][16];
extern const uint8_t full_present[(kJisCodes + 7) / 8];

}  // namespace pk::baked

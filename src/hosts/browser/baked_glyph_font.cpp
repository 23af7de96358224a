// GlyphFont in the page: the same faces, read from the tables baked at
// build time instead of through FreeType.
#include "hosts/browser/baked_glyphs.h"
#include "hosts/common/glyph_font.h"

namespace pk {
namespace {

bool present(const uint8_t* bits, int i) { return bits[i / 8] & (1u << (i % 8)); }

}  // namespace

struct GlyphFont::Face {};

GlyphFont::GlyphFont(const std::string& dir)
    : dir_(dir), half_(std::make_unique<Face>()), full_(std::make_unique<Face>()) {}

GlyphFont::~GlyphFont() = default;

std::string GlyphFont::missing_notice() const { return {}; }

const uint8_t* GlyphFont::half(uint8_t code) {
  return present(baked::half_present, code) ? baked::half_rows[code] : nullptr;
}

const uint16_t* GlyphFont::full(uint16_t jis) {
  const int row = (jis >> 8) - 0x21, col = (jis & 0xFF) - 0x21;
  if (row < 0 || row >= 94 || col < 0 || col >= 94) return nullptr;
  const int i = row * 94 + col;
  return present(baked::full_present, i) ? baked::full_rows[i] : nullptr;
}

}  // namespace pk

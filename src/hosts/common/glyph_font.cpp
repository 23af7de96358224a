/*
 * Opens two bitmap faces through FreeType at construction and turns characters into rows of bits
 * on demand. Both lookups consult a per-code state first; the first request for a code renders it
 * and stores the rows with the outcome, so an absent glyph is searched for only once. A face that
 * failed to open stays null, and its lookups then give nullptr. Returned pointers lead into the
 * object's own tables, so they last as long as the object.
 */
#include "hosts/common/glyph_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

namespace pk {
namespace {

constexpr int kJisCodes = 94 * 94;

// Packs the 94 x 94 grid densely: 0x2121 gives 0, 0x3021 gives 15 * 94 = 1410. A byte outside 0x21
// to 0x7E gives -1, which full() must reject before indexing.
int jis_index(uint16_t jis) {
  const int row = (jis >> 8) - 0x21, col = (jis & 0xFF) - 0x21;
  if (row < 0 || row >= 94 || col < 0 || col >= 94) return -1;
  return row * 94 + col;
}

}  // namespace

struct GlyphFont::Face {
  FT_Face face = nullptr;
  int ascent = 14;  // the baseline's distance from the top of the cell
};

GlyphFont::GlyphFont(const std::string& dir)
    : dir_(dir), full_state_(kJisCodes, 0), full_rows_(kJisCodes) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return;
  library_ = lib;
  auto open = [&](const char* name) -> std::unique_ptr<Face> {
    auto f = std::make_unique<Face>();
    const std::string path = dir + "/" + name;
    if (FT_New_Face(lib, path.c_str(), 0, &f->face) != 0) return nullptr;
    // The bitmap faces carry one charmap of their native codes.
    if (f->face->num_charmaps > 0) FT_Set_Charmap(f->face, f->face->charmaps[0]);
    BDF_PropertyRec prop;
    if (FT_Get_BDF_Property(f->face, "FONT_ASCENT", &prop) == 0 &&
        (prop.type == BDF_PROPERTY_TYPE_INTEGER || prop.type == BDF_PROPERTY_TYPE_CARDINAL))
      f->ascent = prop.type == BDF_PROPERTY_TYPE_INTEGER ? prop.u.integer
                                                         : static_cast<int>(prop.u.cardinal);
    return f;
  };
  half_ = open(kShinonomeHalf);
  full_ = open(kShinonomeFull);
}

std::string GlyphFont::missing_notice() const {
  if (half_ && full_) return {};
  return std::string("the Shinonome fonts (") + (half_ ? "" : kShinonomeHalf) +
         (!half_ && !full_ ? ", " : "") + (full_ ? "" : kShinonomeFull) + ") are not in " + dir_ +
         "; install the Debian package xfonts-shinonome. Characters show as boxes.";
}

GlyphFont::~GlyphFont() {
  // Faces go before the library, because FT_Done_FreeType destroys those still open and their
  // handles would then dangle.
  if (half_) FT_Done_Face(half_->face);
  if (full_) FT_Done_Face(full_->face);
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Draws the glyph of `code` into a cell `width` pixels wide, placed by its
// bearing and the face's ascent, clipped to the cell.
bool GlyphFont::render(Face* f, unsigned code, int width, uint16_t rows[16]) {
  // Cleared before any early return, since half() stores the rows even after a failure.
  for (int y = 0; y < 16; ++y) rows[y] = 0;
  if (!f) return false;
  const FT_UInt index = FT_Get_Char_Index(f->face, code);
  // Index 0 means the charmap lacks the code.
  if (index == 0) return false;
  if (FT_Load_Glyph(f->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
  const FT_GlyphSlot slot = f->face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO) return false;
  // bitmap_top counts upward from the baseline: ascent 14 and bitmap_top 12 start the bitmap at
  // row 2.
  const int top = f->ascent - slot->bitmap_top;
  for (unsigned by = 0; by < bm.rows; ++by) {
    const int y = top + static_cast<int>(by);
    if (y < 0 || y >= 16) continue;
    // The cast keeps the product signed, as pitch can be negative.
    const unsigned char* src = bm.buffer + static_cast<long>(by) * bm.pitch;
    for (unsigned bx = 0; bx < bm.width; ++bx) {
      const int x = slot->bitmap_left + static_cast<int>(bx);
      if (x < 0 || x >= width) continue;
      if (src[bx / 8] & (0x80 >> (bx % 8))) rows[y] |= static_cast<uint16_t>(0x8000 >> x);
    }
  }
  return true;
}

const uint8_t* GlyphFont::half(uint8_t code) {
  if (half_state_[code] == 0) {
    uint16_t rows[16];
    const bool ok = render(half_.get(), code, 8, rows);
    half_state_[code] = ok ? 2 : 1;
    // render() puts the leftmost pixel in bit 15 at either width, so 8 pixels fill the high byte.
    for (int y = 0; y < 16; ++y) half_rows_[code][y] = static_cast<uint8_t>(rows[y] >> 8);
  }
  return half_state_[code] == 2 ? half_rows_[code].data() : nullptr;
}

const uint16_t* GlyphFont::full(uint16_t jis) {
  const int i = jis_index(jis);
  if (i < 0) return nullptr;
  if (full_state_[i] == 0)
    full_state_[i] = render(full_.get(), jis, 16, full_rows_[i].data()) ? 2 : 1;
  return full_state_[i] == 2 ? full_rows_[i].data() : nullptr;
}

}  // namespace pk

// The bitmap glyphs of the text screen: the 8 x 16 half-width and 16 x 16
// full-width faces of the Shinonome fonts, read through FreeType by their
// native JIS codes (JIS X 0201 and JIS X 0208). A face that cannot be read
// leaves its codes without glyphs; the compositor then shows placeholders.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pk {

inline constexpr const char* kShinonomeDir = "/usr/share/fonts/X11/misc";
inline constexpr const char* kShinonomeHalf = "shnm8x16r.pcf.gz";
inline constexpr const char* kShinonomeFull = "shnmk16.pcf.gz";

class GlyphFont {
 public:
  explicit GlyphFont(const std::string& dir = kShinonomeDir);
  ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  // What to tell the user when a face is missing (characters then show as
  // boxes); empty when both were read.
  std::string missing_notice() const;

  bool has_half_face() const { return half_ != nullptr; }
  bool has_full_face() const { return full_ != nullptr; }
  // 16 rows of 8 pixels, bit 7 leftmost; nullptr when the face has none.
  const uint8_t* half(uint8_t jis_x0201);
  // 16 rows of 16 pixels, bit 15 leftmost; nullptr when the face has none.
  // `jis` is the JIS X 0208 code, row << 8 | column (0x2121 to 0x7E7E).
  const uint16_t* full(uint16_t jis);

 private:
  struct Face;
  bool render(Face* face, unsigned code, int width, uint16_t rows[16]);

  void* library_ = nullptr;  // FT_Library
  std::string dir_;
  std::unique_ptr<Face> half_, full_;
  std::array<uint8_t, 256> half_state_{};  // 0 not looked up, 1 none, 2 present
  std::array<std::array<uint8_t, 16>, 256> half_rows_{};
  std::vector<uint8_t> full_state_;
  std::vector<std::array<uint16_t, 16>> full_rows_;
};

}  // namespace pk

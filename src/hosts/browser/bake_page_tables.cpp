// Bakes what the page cannot read for itself into C++ sources it is built
// with: the Shinonome glyphs, read from the PCF fonts through GlyphFont as
// the window does (baked_glyphs.h), and code page 932 from this machine's
// iconv (code_page.h).
//   bake_page_tables GLYPHS.cpp CODE_PAGE.cpp [FONT_DIR]
#include <iconv.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hosts/browser/baked_glyphs.h"
#include "hosts/browser/code_page.h"
#include "hosts/common/glyph_font.h"
#include "platform/sjis.h"
#include "platform/utf8.h"

namespace {

// Packs the flags eight to a byte, lowest bit first: flag i is bit i % 8 of byte i / 8, so flag 10
// is bit 2 of byte 1. The inner bound on i + b leaves the spare bits of a partial last byte at 0.
void write_bits(std::FILE* out, const char* name, const std::vector<bool>& present) {
  const int count = static_cast<int>(present.size());
  std::fprintf(out, "const uint8_t %s[%d] = {", name, (count + 7) / 8);
  for (int i = 0; i < count; i += 8) {
    unsigned byte = 0;
    for (int b = 0; b < 8 && i + b < count; ++b)
      if (present[i + b]) byte |= 1u << b;
    std::fprintf(out, "%s0x%02X,", i % 256 == 0 ? "\n" : "", byte);
  }
  std::fprintf(out, "};\n");
}

template <typename Row>
void write_rows(std::FILE* out, const Row* rows) {
  // An absent glyph still takes its place, as zeroed rows, so later glyphs keep their index. Only
  // the presence bits tell it from a glyph that is really blank.
  if (!rows) {
    std::fprintf(out, "{},\n");
    return;
  }
  std::fprintf(out, "{");
  for (int y = 0; y < 16; ++y) std::fprintf(out, "%s%u", y ? "," : "", unsigned{rows[y]});
  std::fprintf(out, "},\n");
}

bool bake_glyphs(const char* path, const char* font_dir) {
  pk::GlyphFont font(font_dir);
  // Tested before the output is opened, so missing fonts do not truncate a table file that is
  // already there.
  if (const std::string notice = font.missing_notice(); !notice.empty()) {
    // A page without glyphs would show only boxes: better no page.
    std::fprintf(stderr, "bake_page_tables: %s\n", notice.c_str());
    return false;
  }
  std::FILE* out = std::fopen(path, "w");
  if (!out) return false;
  std::fprintf(out,
               "// Made by bake_page_tables from the Shinonome fonts.\n"
               "#include \"hosts/browser/baked_glyphs.h\"\n\nnamespace pk::baked {\n\n");
  std::vector<bool> half_present(256), full_present(pk::baked::kJisCodes);
  std::fprintf(out, "const uint8_t half_rows[256][16] = {\n");
  for (int code = 0; code < 256; ++code) {
    const uint8_t* rows = font.half(static_cast<uint8_t>(code));
    half_present[code] = rows != nullptr;
    write_rows(out, rows);
  }
  std::fprintf(out, "};\n");
  write_bits(out, "half_present", half_present);
  std::fprintf(out, "const uint16_t full_rows[%d][16] = {\n", pk::baked::kJisCodes);
  for (int i = 0; i < pk::baked::kJisCodes; ++i) {
    // Both bytes of a JIS code run over 94 values from 0x21: i = 0 gives 0x2121, i = 93 gives
    // 0x217E and i = 94 starts the next row at 0x2221. A lookup has to invert this same order.
    const auto jis = static_cast<uint16_t>((0x21 + i / 94) << 8 | (0x21 + i % 94));
    const uint16_t* rows = font.full(jis);
    full_present[i] = rows != nullptr;
    write_rows(out, rows);
  }
  std::fprintf(out, "};\n");
  write_bits(out, "full_present", full_present);
  std::fprintf(out, "\n}  // namespace pk::baked\n");
  // Closing flushes what is still buffered, so a failure of that last write is reported too.
  return std::fclose(out) == 0;
}

// One conversion through iconv; empty when it fails or is not exact.
std::string convert(iconv_t cd, const std::string& in) {
  // Puts the descriptor back in its initial state, so a conversion that failed before cannot
  // affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buf[16];
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = buf;
  size_t dst_left = sizeof buf;
  // The result is -1 on an error, such as a lead byte without its trail, and otherwise the number
  // of inexact substitutions; only 0 is an exact conversion.
  if (iconv(cd, &src, &src_left, &dst, &dst_left) != 0 || src_left != 0) return {};
  return std::string(buf, dst);
}

// The single character of the text, or 0 when there is none, more than one, or one above 0xFFFF,
// which the 16-bit tables cannot hold.
char32_t only_char(const std::string& utf8) {
  size_t i = 0;
  if (utf8.empty()) return 0;
  const char32_t ch = pk::next_utf8(utf8, i);
  return i == utf8.size() && ch <= 0xFFFF ? ch : 0;
}

// Writes both directions through iconv. The way back is asked for separately rather than inverted
// from the first tables, because several CP932 codes can share one character and iconv settles
// which of them it returns to.
bool bake_code_page(const char* path) {
  iconv_t to_unicode = iconv_open("UTF-8", "CP932");
  iconv_t from_unicode = iconv_open("CP932", "UTF-8");
  if (to_unicode == reinterpret_cast<iconv_t>(-1) ||
      from_unicode == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "bake_page_tables: this C library's iconv has no CP932\n");
    return false;
  }
  std::FILE* out = std::fopen(path, "w");
  if (!out) return false;
  std::fprintf(out,
               "// Made by bake_page_tables from the C library's iconv (CP932).\n"
               "#include \"hosts/browser/code_page.h\"\n\nnamespace pk::baked {\n\n");
  std::fprintf(out, "const uint16_t cp932_single[256] = {");
  for (int b = 0; b < 256; ++b) {
    const char32_t ch = only_char(convert(to_unicode, std::string(1, static_cast<char>(b))));
    // Here 0 is the true value of byte 0, so a byte with no character of its own, a lead byte for
    // one, is written as 0xFFFF.
    std::fprintf(out, "%s%u,", b % 16 ? "" : "\n", ch || b == 0 ? unsigned(ch) : 0xFFFFu);
  }
  std::fprintf(out, "};\n");
  std::fprintf(out, "const uint16_t cp932_double[kLeadBytes][kTrailBytes] = {\n");
  for (int l = 0; l < pk::baked::kLeadBytes; ++l) {
    // The lead bytes lie in two runs: l = 0 to 30 gives 0x81 to 0x9F, and l = 31 goes on at 0xE0.
    const int lead = l < 31 ? 0x81 + l : 0xE0 + (l - 31);
    std::fprintf(out, "{");
    for (int t = 0; t < pk::baked::kTrailBytes; ++t) {
      const char in[2] = {static_cast<char>(lead), static_cast<char>(0x40 + t)};
      // A pair that does not convert is written as 0, which keeps column t standing for trail byte
      // 0x40 + t without gaps.
      std::fprintf(out, "%s%u", t ? "," : "", unsigned(only_char(convert(to_unicode, {in, 2}))));
    }
    std::fprintf(out, "},\n");
  }
  std::fprintf(out, "};\n");
  std::fprintf(out, "const CharCode cp932_from_unicode[] = {\n");
  int count = 0;
  // Characters below 0x80 are left out of the list. The rest come out in ascending order, so the
  // table is sorted by character.
  for (char32_t ch = 0x80; ch <= 0xFFFF; ++ch) {
    // Surrogates are not characters and have no valid UTF-8 form.
    if (ch >= 0xD800 && ch <= 0xDFFF) continue;
    const std::string code = convert(from_unicode, pk::encode_utf8(ch));
    if (code.empty() || code.size() > 2) continue;
    // One byte stands as it is, two are joined lead first: U+FF71 gives 0xB1, U+3042 gives 0x82A0.
    const unsigned value = code.size() == 1
                               ? static_cast<uint8_t>(code[0])
                               : static_cast<uint8_t>(code[0]) << 8 | static_cast<uint8_t>(code[1]);
    std::fprintf(out, "{%u,%u},%s", unsigned(ch), value, ++count % 8 ? "" : "\n");
  }
  std::fprintf(out, "};\nconst int cp932_from_unicode_count = %d;\n", count);
  std::fprintf(out, "\n}  // namespace pk::baked\n");
  iconv_close(to_unicode);
  iconv_close(from_unicode);
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: bake_page_tables GLYPHS.cpp CODE_PAGE.cpp [FONT_DIR]\n");
    return 2;
  }
  if (!bake_glyphs(argv[1], argc == 4 ? argv[3] : pk::kShinonomeDir)) {
    std::perror(argv[1]);
    return 1;
  }
  if (!bake_code_page(argv[2])) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}

// Code page 932 baked into the page at build time from the C library's
// iconv of the build machine: the page's C library converts only plain
// Shift_JIS, which lacks the NEC and IBM rows and maps some characters
// differently, so the editor's texts and typed input would change.
#pragma once

#include <cstdint>

namespace pk::baked {

inline constexpr int kLeadBytes = 60;    // 0x81-0x9F, then 0xE0-0xFC
inline constexpr int kTrailBytes = 189;  // 0x40-0xFC

// The character of each single byte, 0xFFFF where the byte is none alone.
extern const uint16_t cp932_single[256];
// The character of each two-byte code, 0 where the code has none.
extern const uint16_t cp932_double[kLeadBytes][kTrailBytes];
// Each character above U+007F and the code it becomes, by character.
struct CharCode {
  uint16_t ch;
  uint16_t code;  // one byte when below 0x100
};
extern const CharCode cp932_from_unicode[];
extern const int cp932_from_unicode_count;

}  // namespace pk::baked

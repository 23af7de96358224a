/*
 * Reads and writes UTF-8 one character at a time. The two readers that take an index go through
 * decode_utf8 and advance by its count, at least 1, so a loop over bad bytes still ends.
 */
#include "platform/utf8.h"

namespace pk {

Utf8Step decode_utf8(std::string_view s) {
  const auto b = static_cast<uint8_t>(s[0]);
  if (b < 0x80) return {Utf8Status::Ok, b, 1};
  // C0 and C1 could only lead overlong forms, so two-byte results need no length check below.
  const size_t n = b >= 0xC2 && b <= 0xDF   ? 2
                   : b >= 0xE0 && b <= 0xEF ? 3
                   : b >= 0xF0 && b <= 0xF4 ? 4
                                            : 0;
  if (n == 0) return {Utf8Status::Invalid, 0, 1};
  // E3 masked with 0x0F leaves 3; trail bytes 81 82 then make U+3042.
  char32_t ch = b & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if (i >= s.size()) return {Utf8Status::Cut, 0, s.size()};
    const auto c = static_cast<uint8_t>(s[i]);
    // The byte at i is not counted as used, since it may start the next character.
    if ((c & 0xC0) != 0x80) return {Utf8Status::Invalid, 0, i};
    ch = ch << 6 | (c & 0x3F);
  }
  const bool overlong = (n == 3 && ch < 0x800) || (n == 4 && ch < 0x10000);
  if (overlong || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
    return {Utf8Status::Invalid, 0, n};
  return {Utf8Status::Ok, ch, n};
}

std::optional<char32_t> strict_next_utf8(std::string_view s, size_t& i) {
  // i must be below s.size(), as decode_utf8 reads the first byte unchecked.
  const Utf8Step step = decode_utf8(s.substr(i));
  i += step.used;
  if (step.status != Utf8Status::Ok) return std::nullopt;
  return step.ch;
}

char32_t next_utf8(std::string_view s, size_t& i) {
  return strict_next_utf8(s, i).value_or(U'\uFFFD');
}

std::string encode_utf8(char32_t ch) {
  std::string out;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | ch >> 6);
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    // U+FF61 becomes EF BD A1.
    out += static_cast<char>(0xE0 | ch >> 12);
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ch >> 18);
    out += static_cast<char>(0x80 | (ch >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
  return out;
}

}  // namespace pk

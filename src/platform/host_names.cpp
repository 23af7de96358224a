#include "platform/host_names.h"

#include <cstdint>

#include "platform/sjis.h"

namespace pk {
namespace {

// One UTF-8 character at s[i], strictly: no overlong forms, no surrogates,
// nothing past U+10FFFF. An overlong "/" would otherwise become a real
// separator on the way to Shift_JIS.
std::optional<char32_t> strict_utf8(std::string_view s, size_t& i) {
  const auto b = static_cast<uint8_t>(s[i++]);
  if (b < 0x80) return b;
  int extra = 0;
  char32_t ch = 0, least = 0;
  if ((b & 0xE0) == 0xC0) {
    extra = 1, ch = b & 0x1F, least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2, ch = b & 0x0F, least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3, ch = b & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) return std::nullopt;
    ch = ch << 6 | (static_cast<uint8_t>(s[i++]) & 0x3F);
  }
  if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  return ch;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<std::string> sjis_name_to_utf8(std::string_view sjis) {
  std::string out;
  for (size_t i = 0; i < sjis.size(); ++i) {
    const auto b = static_cast<uint8_t>(sjis[i]);
    if (b == 0) return std::nullopt;
    if (b < 0x80) {
      out += static_cast<char>(b);
      continue;
    }
    if (is_sjis_lead(b)) {
      if (i + 1 >= sjis.size()) return std::nullopt;
      const auto trail = static_cast<uint8_t>(sjis[++i]);
      const std::string u = sjis_pair_to_utf8(static_cast<uint16_t>(b << 8 | trail));
      if (u.empty()) return std::nullopt;
      out += u;
      continue;
    }
    const std::string kana = sjis_single_to_utf8(b);  // half-width katakana
    if (kana.empty()) return std::nullopt;
    out += kana;
  }
  return out;
}

std::optional<std::string> utf8_name_to_sjis(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto ch = strict_utf8(utf8, i);
    if (!ch || *ch == 0) return std::nullopt;
    const auto bytes = unicode_to_sjis(*ch);
    if (!bytes) return std::nullopt;
    out += *bytes;
  }
  // Code page 932 gives some characters the bytes of a look-alike (U+00AC
  // and U+FFE2 both become 0x81CA): such a name would lead to another file.
  if (sjis_name_to_utf8(out) != utf8) return std::nullopt;
  return out;
}

bool names_match_folding_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

}  // namespace pk

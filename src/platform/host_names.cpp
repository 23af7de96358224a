/*
 * Converts names between Shift_JIS and UTF-8 one character at a time, giving up the whole name at
 * the first character that fails. The way to Shift_JIS ends by converting its result back, so it
 * accepts only names that survive the round trip. The case-folding comparison stands apart and
 * works on bytes without decoding them.
 */
#include "platform/host_names.h"

#include <cstdint>

#include "platform/sjis.h"
#include "platform/utf8.h"

namespace pk {
namespace {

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
      // Tested before the index moves on, since a lead byte in last place has no trail byte to
      // read.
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
    // The decoder moves i past the character it read, which is why the loop has no step of its
    // own.
    const auto ch = strict_next_utf8(utf8, i);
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
  // Folding never changes a length, so names of different sizes cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

}  // namespace pk

// Conversions between UTF-8 and Shift_JIS (code page 932) for the system's
// texts and for what a host shows or receives. The PC-98 line codes, which
// code page 932 lacks, are the hosts' business (hosts/common/line_glyphs.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace pk {

// UTF-8 text to Shift_JIS bytes; characters without a Shift_JIS form are
// left out. Used for the editor's own texts, so results are cached.
std::string sjis(std::string_view utf8);

// One Unicode character to its Shift_JIS bytes (one or two), if it has any.
std::optional<std::string> unicode_to_sjis(char32_t ch);

// A double-byte Shift_JIS code (lead << 8 | trail) to UTF-8; empty if none.
std::string sjis_pair_to_utf8(uint16_t code);

// A single-byte code of code page 932 (ASCII, half-width kana) as UTF-8;
// empty if it has none.
std::string sjis_single_to_utf8(uint8_t b);

// True for a byte that stands for one half-width cell as the editor takes
// it; every other byte leads a pair.
inline bool is_sjis_single(uint8_t b) { return b < 0x80 || (b >= 0xA0 && b <= 0xDF); }

// True for a byte that starts a double-byte Shift_JIS character.
inline bool is_sjis_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace pk

// File names between the editor and the host. The editor's names are
// Shift_JIS bytes, the host's are UTF-8; both directions go through here,
// so that a name shown, typed or listed always means the same host file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pk {

// A Shift_JIS name (a path component or a whole path) as UTF-8. A
// double-byte character is converted whole, so its trail byte (0x5C in 表,
// ソ, 能) is never taken for a separator; single bytes below 0x80 stay as
// they are. Nothing when a character has no Unicode form (the PC-98 box
// codes, a lead byte without its trail byte).
std::optional<std::string> sjis_name_to_utf8(std::string_view sjis);

// A UTF-8 host name as Shift_JIS. Nothing when the bytes are not UTF-8 or a
// character has no Shift_JIS form: such a name cannot be shown or typed.
std::optional<std::string> utf8_name_to_sjis(std::string_view utf8);

// Case-insensitive equality of two host names as MS-DOS matches names:
// only ASCII letters fold, and the bytes of a multi-byte character (all of
// them 0x80 or above in UTF-8) never do, so ア.txt never matches ヂ.txt.
bool names_match_folding_ascii(std::string_view a, std::string_view b);

}  // namespace pk

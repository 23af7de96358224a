// The one UTF-8 codec. Decoding is strict: no overlong forms, no
// surrogates, nothing past U+10FFFF, so an overlong "/" never becomes a
// real separator and bytes that are not UTF-8 are told apart from text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pk {

enum class Utf8Status : uint8_t {
  Ok,       // a whole character
  Cut,      // a character's start with the rest still to come
  Invalid,  // bytes that are no character
};

struct Utf8Step {
  Utf8Status status;
  char32_t ch;  // when Ok
  // Ok: the character's bytes. Cut: all of `s`. Invalid: the bytes to drop
  // (a byte that starts no character, the start before a byte that does
  // not continue it, or a whole overlong, surrogate or too large form).
  size_t used;
};

// The character at the start of `s`, which is not empty.
Utf8Step decode_utf8(std::string_view s);

// The character at s[i], or nullopt for bytes that are no character (a cut
// one at the end included); advances i past what it read either way.
std::optional<char32_t> strict_next_utf8(std::string_view s, size_t& i);

// One character at s[i] (U+FFFD for bytes that are no character); advances i.
char32_t next_utf8(std::string_view s, size_t& i);

// One Unicode character as UTF-8.
std::string encode_utf8(char32_t ch);

}  // namespace pk

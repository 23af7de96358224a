// The character set the terminal speaks, from the locale: UTF-8, or one of
// the two Japanese sets of older terminals. Drawing goes through it on the
// way out and typed text on the way in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pk::term {

enum class Charset { Utf8, EucJp, ShiftJis, Unsupported };

// The set of a locale's codeset name (nl_langinfo(CODESET), or the part of
// a locale name after the dot when the locale is not installed).
Charset charset_from_codeset(std::string_view codeset);

// The terminal's set as the environment names it: the locale when it is
// installed, else the codeset in LC_ALL, LC_CTYPE or LANG. `name` gets the
// codeset for messages.
Charset charset_from_environment(std::string* name);

// Turns the UTF-8 that the renderer writes into the terminal's set. A
// character the set lacks takes a stand-in of its width: box pieces become
// + - |, braille dots ' . : and other characters ? or 〓.
class Transcoder {
 public:
  explicit Transcoder(Charset target);
  ~Transcoder();
  Transcoder(const Transcoder&) = delete;
  Transcoder& operator=(const Transcoder&) = delete;

  Charset target() const { return target_; }
  // Appends `utf8` converted to `out`; escape sequences pass unchanged.
  void convert(std::string_view utf8, std::string& out);

 private:
  const std::string& glyph(char32_t ch);

  Charset target_;
  void* cd_ = nullptr;  // iconv_t
  std::unordered_map<char32_t, std::string> cache_;
};

// An ASCII stand-in of the same width for a line piece (U+2500 to U+257F):
// its horizontal, vertical or crossing stroke.
char box_stand_in(char32_t ch);

// EUC-JP and Shift_JIS (the locale's forms) of the JIS characters code page
// 932 maps elsewhere in Unicode (～ － ∥ ￠ ￡ ￢ ―).
char32_t jis_form_of(char32_t ch);

// A double-byte EUC-JP character (two bytes of 0xA1-0xFE) as Shift_JIS.
uint16_t euc_to_sjis(uint8_t b1, uint8_t b2);

}  // namespace pk::term

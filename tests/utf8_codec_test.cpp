/*
 * Feeds hand-written byte strings to the UTF-8 decoder and checks its answers. One test takes a
 * single strict step with decode_utf8 for each table row, and the other walks a whole string with
 * next_utf8, where a bad stretch becomes U+FFFD and reading goes on.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/utf8.h"

namespace pk::test {
namespace {

TEST(Utf8Codec, DecodesStrictlyAndSaysHowMuchItRead) {
  struct Case {
    const char* name;
    std::string bytes;
    Utf8Status status;
    char32_t ch;
    size_t used;
  };
  const Case cases[] = {
      {"ascii", "a/", Utf8Status::Ok, U'a', 1},
      {"two bytes", "\xC3\xA9", Utf8Status::Ok, U'\u00E9', 2},
      {"three bytes", "\xE5\x9C\xB0", Utf8Status::Ok, U'\u5730', 3},
      {"four bytes", "\xF0\x9F\x97\xBE", Utf8Status::Ok, U'\U0001F5FE', 4},
      {"last character", "\xF4\x8F\xBF\xBF", Utf8Status::Ok, U'\U0010FFFF', 4},
      // An overlong "/" must never pass for a separator.
      {"overlong slash in two", "\xC0\xAF", Utf8Status::Invalid, 0, 1},
      {"overlong slash in three", "\xE0\x80\xAF", Utf8Status::Invalid, 0, 3},
      {"overlong in four", "\xF0\x8F\xBF\xBF", Utf8Status::Invalid, 0, 4},
      {"surrogate", "\xED\xA0\x80", Utf8Status::Invalid, 0, 3},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Utf8Status::Invalid, 0, 4},
      {"lead past F4", "\xF5\x80\x80\x80", Utf8Status::Invalid, 0, 1},
      {"lone continuation", "\x80z", Utf8Status::Invalid, 0, 1},
      // The good start goes; the byte that broke it starts the next read.
      {"broken after two", "\xE5\x9C" "a", Utf8Status::Invalid, 0, 2},
      {"cut at the end", "\xE5\x9C", Utf8Status::Cut, 0, 2},
      {"cut after the lead", "\xF0", Utf8Status::Cut, 0, 1},
  };
  for (const Case& c : cases) {
    const Utf8Step step = decode_utf8(c.bytes);
    EXPECT_EQ(step.status, c.status) << c.name;
    EXPECT_EQ(step.used, c.used) << c.name;
    // The character is compared for Ok rows alone; elsewhere ch is a filler 0. Encoding must give
    // back just the bytes used, so "a/" yields "a".
    if (c.status == Utf8Status::Ok) {
      EXPECT_EQ(step.ch, c.ch) << c.name;
      EXPECT_EQ(encode_utf8(c.ch), c.bytes.substr(0, c.used)) << c.name;
    }
  }
}

TEST(Utf8Codec, LenientReadingMarksEachBadStretchAndGoesOn) {
  // C0 and AF are refused one byte at a time and give two marks; E5 9C is one unfinished stretch
  // and gives one.
  const std::string text = "a\xC0\xAF" "b\xE5\x9C" "c\xE5\x9C\xB0";
  std::u32string read;
  // next_utf8 moves i itself and must pass at least one byte on bad input, or this loop would not
  // end.
  for (size_t i = 0; i < text.size();) read += next_utf8(text, i);
  EXPECT_EQ(read, U"a\uFFFD\uFFFDb\uFFFDc\u5730");
}

}  // namespace
}  // namespace pk::test

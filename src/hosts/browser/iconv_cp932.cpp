// The page's iconv: UTF-8 and code page 932 both ways, from the baked
// tables, in place of the C library's (which knows only plain Shift_JIS).
// Other pairs are refused as an iconv without them refuses them.
#include <errno.h>
#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <cstdint>

#include "hosts/browser/code_page.h"
#include "platform/sjis.h"
#include "platform/utf8.h"

namespace {

enum Direction : intptr_t { kToCodePage = 1, kToUtf8 = 2 };

bool is_utf8(const char* name) { return !strcasecmp(name, "UTF-8") || !strcasecmp(name, "UTF8"); }
bool is_cp932(const char* name) { return !strcasecmp(name, "CP932"); }

int code_of(char32_t ch) {
  if (ch < 0x80) return static_cast<int>(ch);
  const auto* begin = pk::baked::cp932_from_unicode;
  const auto* end = begin + pk::baked::cp932_from_unicode_count;
  const auto* it = std::lower_bound(
      begin, end, ch, [](const pk::baked::CharCode& c, char32_t v) { return c.ch < v; });
  return it != end && it->ch == ch ? it->code : -1;
}

// The character of the code at `in` and its length in bytes; 0 when the
// bytes are no code, -1 when the code is cut short.
int char_of(const uint8_t* in, size_t left, char32_t* ch) {
  const uint16_t single = pk::baked::cp932_single[in[0]];
  if (single != 0xFFFF) {
    *ch = single;
    return 1;
  }
  const int lead = in[0] >= 0x81 && in[0] <= 0x9F   ? in[0] - 0x81
                   : in[0] >= 0xE0 && in[0] <= 0xFC ? 31 + in[0] - 0xE0
                                                    : -1;
  if (lead < 0) return 0;
  if (left < 2) return -1;
  if (in[1] < 0x40 || in[1] > 0xFC) return 0;
  const uint16_t c = pk::baked::cp932_double[lead][in[1] - 0x40];
  if (c == 0) return 0;
  *ch = c;
  return 2;
}

}  // namespace

extern "C" {

iconv_t iconv_open(const char* to, const char* from) {
  if (is_cp932(to) && is_utf8(from)) return reinterpret_cast<iconv_t>(kToCodePage);
  if (is_utf8(to) && is_cp932(from)) return reinterpret_cast<iconv_t>(kToUtf8);
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}

int iconv_close(iconv_t) { return 0; }

size_t iconv(iconv_t cd, char** src, size_t* src_left, char** dst, size_t* dst_left) {
  if (!src || !*src) return 0;  // no shift state to reset
  const auto direction = reinterpret_cast<intptr_t>(cd);
  while (*src_left > 0) {
    const auto* in = reinterpret_cast<const uint8_t*>(*src);
    std::string out;
    size_t used = 0;
    if (direction == kToCodePage) {
      std::string_view rest(*src, *src_left);
      const char32_t ch = pk::next_utf8(rest, used);
      // Bytes that are not UTF-8 read as U+FFFD, which the code page lacks.
      const int code = code_of(ch);
      if (code < 0) {
        errno = EILSEQ;
        return static_cast<size_t>(-1);
      }
      if (code > 0xFF) out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
    } else {
      char32_t ch = 0;
      const int n = char_of(in, *src_left, &ch);
      if (n <= 0) {
        errno = n < 0 ? EINVAL : EILSEQ;
        return static_cast<size_t>(-1);
      }
      used = static_cast<size_t>(n);
      out = pk::encode_utf8(ch);
    }
    if (out.size() > *dst_left) {
      errno = E2BIG;
      return static_cast<size_t>(-1);
    }
    std::copy(out.begin(), out.end(), *dst);
    *dst += out.size();
    *dst_left -= out.size();
    *src += used;
    *src_left -= used;
  }
  return 0;
}

}  // extern "C"

#include "platform/sjis.h"

#include <iconv.h>

#include <map>
#include <mutex>
#include <unordered_map>

namespace pk {
namespace {

// Opening a conversion costs more than converting a character with it:
// each direction is opened once, on first use, and kept for the run.
iconv_t to_sjis() {
  static const iconv_t cd = iconv_open("CP932", "UTF-8");
  return cd;
}
iconv_t from_sjis() {
  static const iconv_t cd = iconv_open("UTF-8", "CP932");
  return cd;
}

// Callers hold cache_mutex: a kept conversion has state of its own.
std::string iconv_convert(iconv_t cd, std::string_view in) {
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start after a failed one
  std::string out(in.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  if (rc == static_cast<size_t>(-1) || src_left != 0) return {};
  out.resize(out.size() - dst_left);
  return out;
}

std::mutex cache_mutex;

}  // namespace

namespace {

// The bytes of one character, empty when Shift_JIS has none; the caller
// holds cache_mutex. Each character is converted once and kept.
const std::string& sjis_of(char32_t ch) {
  static std::unordered_map<char32_t, std::string> cache;
  auto it = cache.find(ch);
  if (it == cache.end()) {
    std::string out = ch < 0x80 ? std::string(1, static_cast<char>(ch))
                                : iconv_convert(to_sjis(), encode_utf8(ch));
    it = cache.emplace(ch, std::move(out)).first;
  }
  return it->second;
}

}  // namespace

std::optional<std::string> unicode_to_sjis(char32_t ch) {
  std::lock_guard lock(cache_mutex);
  const std::string& bytes = sjis_of(ch);
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

// The editor's own texts are converted at start: one lock a text, and
// ASCII straight through.
std::string sjis(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::lock_guard lock(cache_mutex);
  for (size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out += utf8[i++];
      continue;
    }
    out += sjis_of(next_utf8(utf8, i));
  }
  return out;
}

std::string sjis_pair_to_utf8(uint16_t code) {
  static std::unordered_map<uint16_t, std::string> cache;
  std::lock_guard lock(cache_mutex);
  auto it = cache.find(code);
  if (it == cache.end()) {
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    it = cache.emplace(code, iconv_convert(from_sjis(), std::string_view(in, 2))).first;
  }
  return it->second;
}

std::string sjis_single_to_utf8(uint8_t b) {
  if (b >= 0x20 && b <= 0x7E) return std::string(1, static_cast<char>(b));
  if (b >= 0xA1 && b <= 0xDF) return encode_utf8(0xFF61 + (b - 0xA1));  // half-width kana
  return {};
}

}  // namespace pk

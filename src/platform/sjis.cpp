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

std::optional<std::string> unicode_to_sjis(char32_t ch) {
  static std::unordered_map<char32_t, std::string> cache;
  std::lock_guard lock(cache_mutex);
  auto it = cache.find(ch);
  if (it == cache.end()) {
    std::string out;
    if (ch < 0x80) {
      out = std::string(1, static_cast<char>(ch));
    } else {
      out = iconv_convert(to_sjis(), encode_utf8(ch));
    }
    it = cache.emplace(ch, out).first;
  }
  if (it->second.empty()) return std::nullopt;
  return it->second;
}

std::string sjis(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    char32_t ch = next_utf8(utf8, i);
    if (auto b = unicode_to_sjis(ch)) out += *b;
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

// What the renderer may send: its own cursor, colour, erase and scroll
// sequences, CR, LF and backspace, and characters the terminal prints. Anything else
// (a control byte, an escape it did not compose, broken UTF-8) came from
// data and would make the terminal act on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pk::test {

// Empty when `out` holds only composed sequences and printed characters;
// else what is wrong and where.
inline std::string stray_control_in(std::string_view out) {
  const auto at = [](size_t i, const char* what) {
    return std::string(what) + " at byte " + std::to_string(i);
  };
  for (size_t i = 0; i < out.size();) {
    const auto b = static_cast<uint8_t>(out[i]);
    if (b == 0x1B) {
      if (i + 1 >= out.size() || out[i + 1] != '[') return at(i, "an escape that is no CSI");
      size_t j = i + 2;
      if (j < out.size() && out[j] == '?') ++j;
      while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';')) ++j;
      if (j >= out.size() || std::string_view("GHCmrSTJKXhl").find(out[j]) == std::string::npos)
        return at(i, "a CSI the renderer does not compose");
      i = j + 1;
    } else if (b == '\r' || b == '\n' || b == '\b') {
      ++i;
    } else if (b < 0x20 || b == 0x7F) {
      return at(i, "a control byte");
    } else if (b < 0x80) {
      ++i;
    } else {
      const int n = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
      if (n == 0 || b >= 0xF5 || i + n > out.size()) return at(i, "broken UTF-8");
      char32_t ch = b & (0x7F >> n);
      for (int k = 1; k < n; ++k) {
        const auto c = static_cast<uint8_t>(out[i + k]);
        if ((c & 0xC0) != 0x80) return at(i, "broken UTF-8");
        ch = ch << 6 | (c & 0x3F);
      }
      if (ch < 0xA0) return at(i, "a C1 control");
      i += n;
    }
  }
  return {};
}

}  // namespace pk::test

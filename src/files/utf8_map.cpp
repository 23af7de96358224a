#include "files/utf8_map.h"

#include <array>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/sheet.h"
#include "files/map_format.h"
#include "platform/sjis.h"
#include "platform/utf8.h"

namespace pk {
namespace {

struct RuledLine {
  uint16_t code;
  char32_t ch;
};

// The PC-98 ruled-line codes the map pieces are drawn with.
constexpr std::array<RuledLine, 12> kRuledLines{{
    {0x86A2, U'─'},
    {0x86A3, U'━'},
    {0x86A4, U'│'},
    {0x86AE, U'┌'},
    {0x86B2, U'┐'},
    {0x86B6, U'└'},
    {0x86BA, U'┘'},
    {0x86BE, U'├'},
    {0x86C6, U'┤'},
    {0x86CE, U'┬'},
    {0x86D6, U'┴'},
    {0x86DE, U'┼'},
}};

constexpr int kTab = 0x09;

// The map reader's lead bytes: a pair never splits into two cells.
bool map_lead(uint8_t b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

void append_utf8(std::string& out, char32_t ch) { out += encode_utf8(ch); }

// The code page 932 character of a pair, when it converts back to that pair.
std::optional<char32_t> pair_character(uint8_t lead, uint8_t trail) {
  const uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
  for (const RuledLine& r : kRuledLines)
    if (r.code == code) return r.ch;
  const std::string utf8 = sjis_pair_to_utf8(code);
  if (utf8.empty()) return std::nullopt;
  size_t i = 0;
  const auto ch = strict_next_utf8(utf8, i);
  if (!ch || i != utf8.size()) return std::nullopt;
  // The ruled lines own these glyphs; code page 932's own copies and codes
  // that share a character with another code travel as raw bytes.
  for (const RuledLine& r : kRuledLines)
    if (r.ch == *ch) return std::nullopt;
  const auto back = unicode_to_sjis(*ch);
  if (!back || back->size() != 2 || static_cast<uint8_t>((*back)[0]) != lead ||
      static_cast<uint8_t>((*back)[1]) != trail)
    return std::nullopt;
  return ch;
}

std::optional<char32_t> single_character(uint8_t b) {
  if (b == kTab || (b >= 0x20 && b <= 0x7E)) return b;
  if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + (b - 0xA1);  // half-width katakana
  return std::nullopt;
}

// One line of a map file (its 78 bytes) as UTF-8.
std::string line_to_utf8(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (map_lead(b) && i + 1 < bytes.size()) {
      const auto trail = static_cast<uint8_t>(bytes[i + 1]);
      if (const auto ch = pair_character(b, trail)) {
        append_utf8(out, *ch);
      } else {
        append_utf8(out, kRawByteBase + b);
        append_utf8(out, kRawByteBase + trail);
      }
      ++i;
      continue;
    }
    append_utf8(out, single_character(b).value_or(kRawByteBase + b));
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A file exactly as the save writes it: whole lines of 78 bytes and CR LF,
// no more than the sheet holds, and the end mark.
bool in_saved_form(std::string_view f) {
  if (f.empty() || static_cast<uint8_t>(f.back()) != kMapEndMark) return false;
  const size_t lines = (f.size() - 1) / kMapLineBytes;
  if ((f.size() - 1) % kMapLineBytes != 0 || lines > kSheetLines) return false;
  for (size_t k = 0; k < lines; ++k) {
    const size_t end = (k + 1) * kMapLineBytes;
    if (f[end - 2] != '\r' || f[end - 1] != '\n') return false;
  }
  return true;
}

std::string as_saved(std::string_view f) {
  Sheet sheet;
  size_t at = 0;
  read_map_text(sheet, map_read_budget(static_cast<long>(f.size())),
                [&]() -> int { return at < f.size() ? static_cast<uint8_t>(f[at++]) : -1; });
  return map_file_bytes(sheet);
}

// The bytes one character of the text stands for; nullopt if it has none.
std::optional<std::string> character_bytes(char32_t ch) {
  if (ch < 0x80) return std::string(1, static_cast<char>(ch));
  if (ch >= kRawByteBase && ch < kRawByteBase + 0x100)
    return std::string(1, static_cast<char>(ch - kRawByteBase));
  for (const RuledLine& r : kRuledLines)
    if (r.ch == ch) return std::string{static_cast<char>(r.code >> 8), static_cast<char>(r.code)};
  return unicode_to_sjis(ch);
}

std::string describe(char32_t ch) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
  std::string out = code;
  if (ch >= 0x20 && ch != 0x7F) {
    out += " '";
    append_utf8(out, ch);
    out += "'";
  }
  return out;
}

}  // namespace

std::string map_to_utf8(std::string_view map_bytes) {
  const std::string saved = in_saved_form(map_bytes) ? std::string(map_bytes) : as_saved(map_bytes);
  std::string out;
  const size_t lines = (saved.size() - 1) / kMapLineBytes;
  for (size_t k = 0; k < lines; ++k) {
    out += line_to_utf8(std::string_view(saved).substr(k * kMapLineBytes, kMapSavedCols));
    out += '\n';
  }
  return out;
}

Utf8Lines utf8_to_lines(std::string_view text, const Utf8Limits& limits) {
  Utf8Lines result;
  auto refuse = [&](Utf8Refusal why, int line, int column, std::string reason) {
    result.refusal = why;
    result.line = line;
    result.column = column;
    result.reason = std::move(reason);
    result.lines.clear();
    return result;
  };
  size_t i = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;  // a byte-order mark says nothing

  int line = 1;
  std::string bytes;
  std::vector<int> column_of;  // the character column of each byte of the line
  int column = 0;
  const auto max_cols = static_cast<size_t>(limits.max_cols);
  auto end_line = [&]() -> bool {
    while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
    if (bytes.size() > max_cols) {
      refuse(Utf8Refusal::TooWide, line, column_of[max_cols],
             "the line is wider than " + std::to_string(limits.max_cols) + " cells");
      return false;
    }
    if (line > limits.max_lines) {
      // Blank lines past the last one hold nothing to lose.
      if (!bytes.empty()) {
        refuse(Utf8Refusal::TooManyLines, line, 1,
               "the map holds " + std::to_string(limits.max_lines) + " lines at most");
        return false;
      }
    } else {
      result.lines.push_back(bytes);
    }
    bytes.clear();
    column_of.clear();
    column = 0;
    ++line;
    return true;
  };

  while (i < text.size()) {
    const auto ch = strict_next_utf8(text, i);
    if (!ch) return refuse(Utf8Refusal::NotUtf8, line, column + 1, "the bytes here are not UTF-8");
    if (*ch == '\n' || *ch == '\r') {
      if (*ch == '\r' && i < text.size() && text[i] == '\n') ++i;
      if (!end_line()) return result;
      continue;
    }
    if (*ch == kMapEndMark) break;  // the end of the text, as in a map file
    ++column;
    const auto b = limits.tabs_as_blanks && *ch == kTab ? std::optional<std::string>(" ")
                                                         : character_bytes(*ch);
    if (!b)
      return refuse(Utf8Refusal::NoShiftJis, line, column, describe(*ch) + " has no Shift_JIS form");
    bytes += *b;
    column_of.insert(column_of.end(), b->size(), column);
  }
  // A last line without its line end still counts.
  if (!bytes.empty() && !end_line()) return result;
  result.ok = true;
  return result;
}

Utf8Import utf8_to_map(std::string_view text) {
  Utf8Import result;
  const Utf8Lines lines = utf8_to_lines(text, {kMapSavedCols, kSheetLines, false});
  if (!lines.ok) {
    result.line = lines.line;
    result.column = lines.column;
    result.reason = lines.reason;
    return result;
  }
  std::string out;
  for (std::string bytes : lines.lines) {
    bytes.resize(kMapSavedCols, ' ');
    out += bytes;
    out += "\r\n";
  }
  out += static_cast<char>(kMapEndMark);
  result.ok = true;
  result.map_bytes = std::move(out);
  return result;
}

std::string map_bytes_to_utf8(std::string_view bytes) { return line_to_utf8(bytes); }

}  // namespace pk

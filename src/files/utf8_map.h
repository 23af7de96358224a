// Map files as UTF-8 text, for editors and tools that no longer speak
// Shift_JIS. A map file plotkit writes goes to UTF-8 and back byte for byte:
//   - ASCII, tab and half-width katakana stand for themselves;
//   - the PC-98 ruled-line codes (0x86A2 ...) are the plain box-drawing
//     characters ─ ━ │ ┌ ┐ └ ┘ ├ ┤ ┬ ┴ ┼, so roads read as roads;
//   - every other double-byte code is its code page 932 character when that
//     character converts back to the same code;
//   - any byte that has no such form (control bytes, code page 932's own
//     twelve box characters that share those glyphs, codes without a
//     character) is one private-use character U+F700 + the byte.
// Text from elsewhere reads the natural way: LF, CR LF or CR end a line,
// a line may be shorter than the sheet, trailing blanks do not count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pk {

// The private-use block that carries raw bytes: U+F700 + byte.
inline constexpr char32_t kRawByteBase = 0xF700;

// The map file `map_bytes` as UTF-8 lines, each ended by LF, without
// trailing blanks. A file not in the form plotkit writes is first read as
// the load reads it and written as the save would write it.
std::string map_to_utf8(std::string_view map_bytes);

struct Utf8Import {
  bool ok = false;
  std::string map_bytes;  // the map file, when ok
  int line = 0;           // where it was refused, counted from 1
  int column = 0;         // the character of that line, counted from 1
  std::string reason;
};

// UTF-8 text as a map file: each line 78 bytes and CR LF, then 0x1A.
// Refuses a character with no Shift_JIS form, bytes that are not UTF-8,
// a line wider than 78 cells and more than 57 lines.
Utf8Import utf8_to_map(std::string_view utf8);

// Why text was refused.
enum class Utf8Refusal : uint8_t { None, NotUtf8, NoShiftJis, TooWide, TooManyLines };

struct Utf8Limits {
  int max_cols;         // cells a line may take, trailing blanks not counted
  int max_lines;        // lines that may hold a character
  bool tabs_as_blanks;  // a tab is one blank instead of its own byte
};

struct Utf8Lines {
  bool ok = false;
  std::vector<std::string> lines;  // Shift_JIS bytes, a byte per cell, trailing blanks dropped
  Utf8Refusal refusal = Utf8Refusal::None;
  int line = 0;    // where it was refused, counted from 1
  int column = 0;  // the character of that line, counted from 1
  std::string reason;
};

// UTF-8 text as lines of Shift_JIS bytes, read as utf8_to_map reads it;
// blank lines past `max_lines` are dropped, a line with a character there
// is refused.
Utf8Lines utf8_to_lines(std::string_view utf8, const Utf8Limits& limits);

// Bytes laid out as a map line holds them (a cell per byte) as UTF-8,
// without trailing blanks, with the characters map_to_utf8 uses.
std::string map_bytes_to_utf8(std::string_view bytes);

}  // namespace pk

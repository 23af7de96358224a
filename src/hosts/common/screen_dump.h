// The text screen as UTF-8, as a person reads it: one character for each
// full-width pair, ruled-line codes as box-drawing pairs, a placeholder for
// a cell that has no picture (a lone half, an unknown code).
#pragma once

#include <cstdint>
#include <string>

namespace pk {

class Machine;

inline constexpr const char* kPlaceholder = "?";

// `count` cells from `codes`, read as a run of text-screen words.
std::string cells_to_utf8(const uint16_t* codes, int count);
// One screen row, or `count` cells of it from `col`.
std::string screen_row_utf8(const Machine& m, int row, int col = 0, int count = 80);
// All 25 rows, each ending with a newline (trailing blanks kept).
std::string screen_dump(const Machine& m);

}  // namespace pk

// The map file: one sheet line per text line of 78 Shift_JIS bytes and
// CR LF, up to the last line that holds a character, then one 0x1A. These
// are the two directions of that format on their own, without the dialogue
// around them, so that they can be read and tested whole.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/sheet.h"

namespace pk {

inline constexpr int kMapSavedCols = 78;                 // columns 78 and 79 are never written
inline constexpr int kMapLineBytes = kMapSavedCols + 2;  // the cells, CR, LF
inline constexpr uint8_t kMapEndMark = 0x1A;
// A file this size or larger is read only as far as a full sheet of lines.
inline constexpr long kMapHugeFileBytes = 65536;
inline constexpr long kMapHugeFileBudget = kSheetLines * kMapLineBytes;  // 4,560

// True when columns 0 to 77 of every sheet line are blank: such a sheet is
// not saved.
bool sheet_is_blank(const Sheet& sheet);
// The last sheet line holding a non-blank cell in columns 0 to 77; 0 if none.
int last_saved_line(const Sheet& sheet);
// `count` cells as the bytes a map line holds, a byte per cell: a pair
// for each whole full-width character, a blank for a half without its
// other half (at the last cell too).
void cells_to_map_bytes(const TextCode* cells, int count, uint8_t* out);
// Line `line` as the 80 bytes the file holds.
std::array<uint8_t, kMapLineBytes> map_line_bytes(const Sheet& sheet, int line);
// The whole file: lines 1 to the last saved line, then the end mark.
std::string map_file_bytes(const Sheet& sheet);

// How many bytes of a file of `size_bytes` the load takes at most.
long map_read_budget(long size_bytes);
// Reads map bytes onto a blank sheet from line 1, column 0. `next_byte`
// gives the next byte of the file, or -1 at its end or when a read fails.
// Only lines 1 to 57 are written.
void read_map_text(Sheet& sheet, long budget, const std::function<int()>& next_byte);

}  // namespace pk

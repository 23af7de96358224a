#include "files/map_format.h"

namespace pk {
namespace {

// Bytes that start a double-byte character in a map file: the whole lead
// ranges, so that no byte pair of a file is ever split into two cells.
bool map_lead_byte(int b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

}  // namespace

bool sheet_is_blank(const Sheet& sheet) { return last_saved_line(sheet) == 0; }

int last_saved_line(const Sheet& sheet) {
  for (int line = kSheetLines; line >= 1; --line)
    for (int col = 0; col < kMapSavedCols; ++col)
      if (sheet.at(line, col) != kBlankCell) return line;
  return 0;
}

void cells_to_map_bytes(const TextCode* cells, int count, uint8_t* out) {
  int col = 0;
  while (col < count) {
    const TextCode cell = cells[col];
    const uint8_t low = static_cast<uint8_t>(cell & 0xFF);
    const uint8_t high = static_cast<uint8_t>(cell >> 8);
    switch (cell_kind(cell)) {
      case CellKind::Half:
        out[col] = low;
        col += 1;
        break;
      case CellKind::Left:
        // A left half in the last column would need the column after it
        // for its right half; a blank keeps the line at its length. A left
        // half whose right half was typed or pasted over has no character
        // either: writing the pair would swallow the cell that now stands
        // there.
        if (col == count - 1 || cells[col + 1] != static_cast<TextCode>(cell + 0x8000)) {
          out[col] = ' ';
          col += 1;
        } else {
          const SjisPair pair = text_code_to_sjis(low, high);
          out[col] = pair.lead;
          out[col + 1] = pair.trail;
          col += 2;
        }
        break;
      case CellKind::Right:
        // A right half whose left half was typed over has no character to
        // belong to.
        out[col] = ' ';
        col += 1;
        break;
    }
  }
}

std::array<uint8_t, kMapLineBytes> map_line_bytes(const Sheet& sheet, int line) {
  std::array<uint8_t, kMapLineBytes> out{};
  cells_to_map_bytes(&sheet.edit_data[Sheet::cell_index(line, 0)], kMapSavedCols, out.data());
  out[kMapSavedCols] = 0x0D;
  out[kMapSavedCols + 1] = 0x0A;
  return out;
}

std::string map_file_bytes(const Sheet& sheet) {
  const int last = last_saved_line(sheet);
  std::string out;
  out.reserve(static_cast<size_t>(last) * kMapLineBytes + 1);
  for (int line = 1; line <= last; ++line) {
    const auto bytes = map_line_bytes(sheet, line);
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  out += static_cast<char>(kMapEndMark);
  return out;
}

long map_read_budget(long size_bytes) {
  return size_bytes >= kMapHugeFileBytes ? kMapHugeFileBudget : size_bytes;
}

// The reader takes one character at a time (a byte, a byte pair, or CR
// with the byte after it) and places it at the write position. A file
// line longer than the sheet line is cut: the character that does not fit
// and the rest of that file line are skipped up to its CR.
void read_map_text(Sheet& sheet, long budget, const std::function<int()>& next_byte) {
  int line = 1;
  int col = 0;
  bool skipping = false;
  while (budget > 0) {
    const int b = next_byte();
    if (b < 0 || b == kMapEndMark) return;
    if (b == 0x0D) {
      next_byte();  // the LF, whatever it is
      budget -= 2;
      ++line;
      if (line > kSheetLines) return;
      col = 0;
      skipping = false;
      continue;
    }
    if (map_lead_byte(b)) {
      const int trail = next_byte();
      if (trail < 0) return;  // a lead byte at the file's end is dropped
      budget -= 2;
      if (skipping || col + 2 > kSheetCols) {
        if (line == kSheetLines) return;
        skipping = true;
        continue;
      }
      const CellPair cells =
          sjis_to_text_code(static_cast<uint8_t>(b), static_cast<uint8_t>(trail));
      sheet.at(line, col) = cells.left;
      sheet.at(line, col + 1) = cells.right;
      col += 2;
      continue;
    }
    budget -= 1;
    if (skipping || col + 1 > kSheetCols) {
      if (line == kSheetLines) return;
      skipping = true;
      continue;
    }
    sheet.at(line, col) = static_cast<TextCode>(b);
    col += 1;
  }
}

}  // namespace pk

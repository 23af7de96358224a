// The paste buffer: the one block store, filled by range captures and by
// the user parts library, stamped by paste_block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/text_code.h"

namespace pk {

inline constexpr int kPasteCols = 80;
inline constexpr int kPasteRows = 15;
inline constexpr int kPasteCells = kPasteCols * kPasteRows;  // 1,200

// What a range capture does to the sheet.
enum class CaptureMode : uint8_t {
  Move = 0,  // every captured cell is blanked on the sheet
  Copy = 1,  // the sheet is not changed
};

constexpr std::array<TextCode, kPasteCells> blank_paste_cells() {
  std::array<TextCode, kPasteCells> cells{};
  for (auto& c : cells) c = kBlankCell;
  return cells;
}

// The block lies in cells[0] .. cells[width * height - 1], row by row: block
// row r, column c is cells[r * width + c]. Entries behind the block keep
// what they held. The user parts library stores and reloads the image from
// `width` through the cells, so these four fields keep this order.
struct PasteBuffer {
  uint16_t width = 0;     // cells per row, 0 (empty) to 80
  uint16_t height = 0;    // rows, 0 to 15
  uint16_t row_skip = 0;  // the paste's working word: 2 x the cells of a row it left undrawn
  std::array<TextCode, kPasteCells> cells = blank_paste_cells();
  // Not part of the stored image: set by the range selection and the parts
  // registration, read by capture_range.
  CaptureMode capture_mode = CaptureMode::Move;
};

static_assert(offsetof(PasteBuffer, height) == 2 && offsetof(PasteBuffer, row_skip) == 4 &&
              offsetof(PasteBuffer, cells) == 6);

}  // namespace pk

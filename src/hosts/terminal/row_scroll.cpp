#include "hosts/terminal/row_scroll.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pk::term {
namespace {

// Shifts farther than half the edit window are not looked for.
constexpr int kMaxScrollShift = 8;
// Fewer cells than this put back in place do not pay for the scroll's escapes.
constexpr int kMinScrollGain = 16;

// What a cell shows as one word: cells that look alike give the same word
// (the colour of a blank's glyph left out, as the comparison does).
uint32_t cell_word(const TermCell& cell) {
  uint32_t glyph = 0, rest = 0;
  std::memcpy(&glyph, cell.utf8, std::min<size_t>(cell.len, 4));
  if (cell.len > 4) std::memcpy(&rest, cell.utf8 + 4, std::min<size_t>(cell.len - 4u, 2));
  uint32_t h = cell.bg * 0x9E3779B1u;
  h ^= (cell.is_blank() ? 0u : cell.fg) * 0x85EBCA77u;
  h ^= (glyph + rest * 0x27D4EB2Fu) * 0xC2B2AE3Du;
  return h ^ (static_cast<uint32_t>(cell.flags) << 8 | cell.len);
}

int equal_cells(const uint32_t* a, const uint32_t* b) {
  int n = 0;
  for (int c = 0; c < kScreenCols; ++c) n += a[c] == b[c];
  return n;
}

}  // namespace

// For each shift, the run of rows that gains the most cells over leaving
// them where they are (the most cells in place after the move, less those
// in place now); the best run of all shifts wins. Rows the painter did not
// touch stay where they are.
bool find_row_scroll(const TermFrame& shown, const TermFrame& frame, const RowMask* rows,
                     RowScroll* scroll) {
  const auto touched = [&](int r) { return !rows || (*rows)[r]; };
  // A screen of plain rows (just cleared, the first frame on its way) has
  // nothing that moving it could put in place.
  bool patterned = false;
  for (int i = 1; i < kScreenCells && !patterned; ++i)
    patterned = i % kScreenCols != 0 && shown[i] != shown[i - 1];
  if (!patterned) return false;
  std::array<uint32_t, kScreenCells> now, was;
  for (int i = 0; i < kScreenCells; ++i) was[i] = cell_word(shown[i]);
  std::array<int, kScreenRows> in_place{};
  for (int r = 0; r < kScreenRows; ++r) {
    if (!touched(r)) continue;
    for (int c = r * kScreenCols; c < (r + 1) * kScreenCols; ++c) now[c] = cell_word(frame[c]);
    in_place[r] = equal_cells(&now[r * kScreenCols], &was[r * kScreenCols]);
  }
  int best_gain = kMinScrollGain - 1;
  bool found = false;
  for (int shift = -kMaxScrollShift; shift <= kMaxScrollShift; ++shift) {
    if (shift == 0) continue;
    int run_gain = 0, run_first = 0;
    for (int r = 0; r < kScreenRows; ++r) {
      const int from = r + shift;
      if (from < 0 || from >= kScreenRows || !touched(r)) {
        run_gain = 0;
        continue;
      }
      const int gain = equal_cells(&now[r * kScreenCols], &was[from * kScreenCols]) - in_place[r];
      if (run_gain <= 0) {
        run_gain = gain;
        run_first = r;
      } else {
        run_gain += gain;
      }
      if (run_gain > best_gain) {
        best_gain = run_gain;
        found = true;
        // New rows run_first..r come from run_first + shift..r + shift.
        scroll->shift = shift;
        scroll->top = shift > 0 ? run_first : run_first + shift;
        scroll->bottom = shift > 0 ? r + shift : r;
      }
    }
  }
  return found;
}

}  // namespace pk::term

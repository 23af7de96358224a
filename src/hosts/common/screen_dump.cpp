/*
 * Turns text-screen cells into UTF-8; each screen row goes through the same loop as a run of its
 * own, so a pair never joins across two rows.
 */
#include "hosts/common/screen_dump.h"

#include "hosts/common/line_glyphs.h"
#include "platform/machine.h"
#include "platform/sjis.h"
#include "platform/text_code.h"

namespace pk {

std::string cells_to_utf8(const uint16_t* codes, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const uint16_t code = codes[i];
    switch (cell_kind(code)) {
      case CellKind::Half: {
        std::string s = single_picture_utf8(static_cast<uint8_t>(code & 0xFF));
        out += s.empty() ? (code == 0 ? " " : kPlaceholder) : s;
        break;
      }
      case CellKind::Left: {
        // 0x2101 pairs with 0xA101. The bound is tested first, so a run ending on a left half
        // reads nothing beyond it.
        const uint16_t right = static_cast<uint16_t>(code + 0x8000);
        if (i + 1 < count && codes[i + 1] == right) {
          SjisPair p =
              text_code_to_sjis(static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8));
          std::string s = pair_picture_utf8(static_cast<uint16_t>(p.lead << 8 | p.trail));
          // Two placeholders, as the pair fills two cells.
          out += s.empty() ? std::string(kPlaceholder) + kPlaceholder : s;
          ++i;
        } else {
          out += kPlaceholder;
        }
        break;
      }
      case CellKind::Right:
        // A matched right half was skipped with its left, so this one is alone.
        out += kPlaceholder;
        break;
    }
  }
  return out;
}

std::string screen_row_utf8(const Machine& m, int row, int col, int count) {
  // A run leaving the row gives an empty string, not a clipped one.
  if (row < 0 || row >= kScreenRows || col < 0 || col + count > kScreenCols) return {};
  return cells_to_utf8(m.text.codes.data() + row * kScreenCols + col, count);
}

std::string screen_dump(const Machine& m) {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) out += screen_row_utf8(m, r) + "\n";
  return out;
}

}  // namespace pk

#include "files/clipboard.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/console_text.h"
#include "core/editor.h"
#include "core/paste_state.h"
#include "core/screen_layout.h"
#include "core/waits.h"
#include "files/map_format.h"
#include "files/utf8_map.h"
#include "platform/clipboard.h"

namespace pk {
namespace {

// The message and its request to click, each part of a fixed width, so
// that either overwrites the other in place.
constexpr const char* kUnknownCharacter =
    "貼り付けられない文字があります．　マウスをクリックして下さい";
constexpr const char* kTooLarge = "貼り付けは８０桁，１５行までです．マウスをクリックして下さい";
constexpr int kMessageCells = 60;

// The lead bytes of a pair, as the map reader takes them.
bool pair_lead(uint8_t b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

// One line of Shift_JIS bytes as cells from `out`, blanks up to `width`.
// A lead byte with nothing after it on its line stays a cell of its own.
void line_to_cells(std::string_view bytes, TextCode* out, int width) {
  int col = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (pair_lead(b) && i + 1 < bytes.size()) {
      const CellPair pair = sjis_to_text_code(b, static_cast<uint8_t>(bytes[++i]));
      out[col++] = pair.left;
      out[col++] = pair.right;
    } else {
      out[col++] = b;
    }
  }
  while (col < width) out[col++] = kBlankCell;
}

void refuse(Editor& ed, const char* message) {
  print_at(ed, kPromptRow, kPromptCol, message);
  wait_click(ed);
  blank_at(ed, kPromptRow, kPromptCol, kMessageCells);
}

}  // namespace

std::string block_as_utf8(const PasteBuffer& pb) {
  std::string out;
  std::array<uint8_t, kPasteCols> bytes{};
  // A part from an old library may claim more than the buffer holds: only
  // what lies in it goes out.
  const int width = std::min<int>(pb.width, kPasteCols);
  for (int r = 0; r < pb.height; ++r) {
    const int start = r * pb.width;
    if (start >= kPasteCells) break;
    const int n = std::min(width, kPasteCells - start);
    cells_to_map_bytes(&pb.cells[static_cast<size_t>(start)], n, bytes.data());
    if (r > 0) out += '\n';
    out += map_bytes_to_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<size_t>(n)));
  }
  return out;
}

void copy_block_to_clipboard(Editor& ed) {
  if (ed.paste.width == 0) return;
  ed.pc.clipboard_copy(block_as_utf8(ed.paste));
}

void take_pasted_block(Editor& ed, const PastedText& text) {
  if (!text.whole) return refuse(ed, kTooLarge);
  Utf8Lines block = utf8_to_lines(text.utf8, {kPasteCols, kPasteRows, true});
  if (!block.ok) {
    const bool too_large =
        block.refusal == Utf8Refusal::TooWide || block.refusal == Utf8Refusal::TooManyLines;
    return refuse(ed, too_large ? kTooLarge : kUnknownCharacter);
  }
  // Blank lines at the end say nothing about the block.
  std::vector<std::string>& lines = block.lines;
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) return;  // nothing to paste: the buffer keeps its block

  size_t width = 0;
  for (const std::string& l : lines) width = std::max(width, l.size());
  PasteBuffer& pb = ed.paste;
  pb.width = static_cast<uint16_t>(width);
  pb.height = static_cast<uint16_t>(lines.size());
  for (size_t r = 0; r < lines.size(); ++r)
    line_to_cells(lines[r], &pb.cells[r * width], static_cast<int>(width));
}

}  // namespace pk

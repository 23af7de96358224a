// The palette box: rows 17 to 19 from column 4.
#include "tools/palette_box.h"

#include <string>

#include "core/console_text.h"
#include "core/editor.h"
#include "core/screen_frame.h"
#include "core/screen_layout.h"
#include "platform/sjis.h"

namespace pk {
namespace {

constexpr int kBoxCol = 4;

// The column of entry k's first cell on the palette row.
constexpr int slot_col(int entry) { return 12 + 4 * entry; }

void print_codes(Editor& ed, int row, std::initializer_list<uint16_t> codes) {
  ed.pc.move_cursor(row, kBoxCol);
  ed.pc.print_text(ruled_text(codes));
}

// Writes cell codes at the console cursor, in its attribute, as the
// sheet's cells are shown, and moves the cursor past them.
void put_cells(Editor& ed, std::initializer_list<TextCode> codes) {
  Machine& pc = ed.pc;
  const int row = pc.console.row, col = pc.console.col;
  int cell = row * kScreenCols + col;
  for (TextCode code : codes) {
    pc.set_text_code(cell, code);
    pc.set_text_attr(cell++, pc.console.attr);
  }
  pc.move_cursor(row, col + static_cast<int>(codes.size()));
}

// A half-width entry goes to the console one character at a time, so that
// "$" shows like any other. A byte the console would take as a control code
// or as the start of a pair (an info file can hold any) is shown as the
// sheet shows such a cell, so the box keeps its shape.
void put_half(Editor& ed, uint8_t b) {
  const bool one_cell = b >= 0x20 && b != 0x7F && is_sjis_single(b);
  if (!one_cell) {
    put_cells(ed, {b});
    return;
  }
  const char c = static_cast<char>(b);
  ed.pc.print_text(std::string_view(&c, 1));
}

std::string full_entry_text(const SettingsBlock& s, int entry) {
  const int at = SettingsBlock::kFullPalette + 2 * entry;
  return {static_cast<char>(s.bytes[at]), static_cast<char>(s.bytes[at + 1])};
}

// True when the console prints the entry's two bytes as one full-width
// character; any other pair is shown as the sheet shows its two cells.
bool console_prints_pair(const std::string& pair) {
  const auto lead = static_cast<uint8_t>(pair[0]), trail = static_cast<uint8_t>(pair[1]);
  return !is_sjis_single(lead) && trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
}

void put_full_cells(Editor& ed, int entry) {
  const CellPair c = entry_cells(ed.settings, PaletteKind::Full, entry);
  put_cells(ed, {c.left, c.right});
}

}  // namespace

CellPair entry_cells(const SettingsBlock& s, PaletteKind kind, int entry) {
  if (kind == PaletteKind::Half) return {s.bytes[SettingsBlock::kHalfPalette + entry], 0};
  const int at = SettingsBlock::kFullPalette + 2 * entry;
  return sjis_to_text_code(s.bytes[at], s.bytes[at + 1]);
}

int entry_at_col(int col) {
  if (col < 11) return kNoEntry;
  if (col >= 75) return kPaletteEntries - 1;
  return (col - 11) / 4;
}

void show_entry(Editor& ed, PaletteKind kind, int entry, bool reverse) {
  ed.pc.move_cursor(kPromptRow, slot_col(entry));
  print(ed, reverse ? "\x1b[7m" : "\x1b[0m");
  if (kind == PaletteKind::Half) {
    const uint8_t b = ed.settings.bytes[SettingsBlock::kHalfPalette + entry];
    put_half(ed, b);
    put_half(ed, b);
  } else if (const std::string pair = full_entry_text(ed.settings, entry);
             console_prints_pair(pair)) {
    ed.pc.print_text(pair);
  } else {
    put_full_cells(ed, entry);
  }
  print(ed, "\x1b[0m");
}

void draw_palette_box(Editor& ed, PaletteKind kind, int selected) {
  constexpr uint16_t H = kRuleHorizontal, T = kRuleTopTee, B = kRuleBottomTee;
  // Row 17: a tee over every wall between two slots.
  std::string top = ruled_text({kRuleTopLeft, H, H, T});
  for (int k = 0; k < kPaletteEntries - 1; ++k) top += ruled_text({H, T});
  top += ruled_text({H, kRuleTopRight});
  ed.pc.move_cursor(kRuleRow, kBoxCol);
  ed.pc.print_text(top);

  const std::string bar = ruled_text({kRuleVertical});
  ed.pc.move_cursor(kPromptRow, kBoxCol);
  ed.pc.print_text(bar);
  print(ed, kind == PaletteKind::Half ? "\x1b[43m半角\x1b[0m" : "\x1b[43m全角\x1b[0m");
  ed.pc.print_text(bar);
  if (kind == PaletteKind::Full) {
    // The full-width row goes to the console as one string, broken only
    // where an entry's bytes are no pair the console prints.
    std::string row;
    for (int k = 0; k < kPaletteEntries; ++k) {
      if (k == selected) row += "\x1b[7m";
      const std::string pair = full_entry_text(ed.settings, k);
      if (console_prints_pair(pair)) {
        row += pair;
      } else {
        ed.pc.print_text(row);
        row.clear();
        put_full_cells(ed, k);
      }
      if (k == selected) row += "\x1b[0m";
      row += bar;
    }
    ed.pc.print_text(row);
  } else {
    for (int k = 0; k < kPaletteEntries; ++k) {
      show_entry(ed, kind, k, k == selected);
      ed.pc.print_text(bar);
    }
  }

  // Over the menu box's top border, the slots' walls joining it.
  constexpr uint16_t X = kRuleCross;
  print_codes(ed, kMenuTopRow,
              {B, H, H, X, H, B, H, B, T, B, H, B, H, X, H, B, H, B, T,
               B, H, B, H, X, H, B, H, B, T, B, H, B, H, X, H, B, H, kRuleRightTee});
}

void remove_palette_box(Editor& ed) {
  blank_at(ed, kRuleRow, 10, kScreenCols - 10);
  blank_at(ed, kPromptRow, kBoxCol, kScreenCols - kBoxCol);
  redraw_rule_and_menu_top(ed);
}

const CoveredBox& half_palette_box() {
  static constexpr CoveredBox box{
      remove_palette_box,
      [](Editor& ed) { draw_palette_box(ed, PaletteKind::Half); },
  };
  return box;
}

}  // namespace pk

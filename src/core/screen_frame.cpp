/*
 * Draws the fixed parts of the screen: the status row, the rules, the boxed menu with its labels,
 * and the logo in the graphics planes. The text parts are built as Shift_JIS strings in which one
 * byte stands for one cell, and both the layout and the partial redraw count on that. Menu labels
 * are placed from the same entry table when the box is drawn and when a label is shown again, so
 * the two coincide.
 */
#include "core/screen_frame.h"

#include <array>
#include <map>

#include "core/console_text.h"
#include "core/editor.h"
#include "core/lock_mode.h"
#include "core/screen_layout.h"
#include "platform/sjis.h"

namespace pk {
namespace {

std::string code_bytes(uint16_t code) {
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

struct Piece {
  int col;
  uint16_t code;                     // a ruled-line character, or 0 for a label
  const char* label_utf8 = nullptr;  // full-width label
};

// One row of the box: the pieces at their columns, then the labels of the
// menu entries on `labels_row`, `fill` in the gaps.
std::string box_row(std::initializer_list<Piece> pieces, uint16_t fill, int labels_row = -1) {
  // The map keeps the first piece put at a column, so a piece given by the caller wins over a
  // label from the entry table.
  std::map<int, Piece> at;
  for (const auto& p : pieces) at.emplace(p.col, p);
  for (const auto& e : kMenuEntries)
    if (e.area.row == labels_row) at.emplace(e.label_col, Piece{e.label_col, 0, e.label_utf8});
  if (kExitEntry.area.row == labels_row)
    at.emplace(kExitEntry.label_col, Piece{kExitEntry.label_col, 0, kExitEntry.label_utf8});
  std::string out;
  int col = 0;
  // Only the columns where col lands are looked up, so a piece placed where a label still runs
  // would be passed over.
  while (col < 80) {
    auto it = at.find(col);
    if (it == at.end()) {
      out += fill ? code_bytes(fill) : std::string("  ");
      col += 2;
    } else if (it->second.code) {
      out += code_bytes(it->second.code);
      col += 2;
    } else {
      std::string s = sjis(it->second.label_utf8);
      out += s;
      // Bytes stand for cells: a label of four full-width characters is 8 bytes and moves on 8
      // columns.
      col += static_cast<int>(s.size());
    }
  }
  return out;
}

// The logo: "plotkit" in a 5 x 7 pixel font drawn twice as large, 80 x 16 pixels.
constexpr std::array<const char*, 7> kGlyphs[] = {
    {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "},  // P
    {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"},  // L
    {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "},  // O
    {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "},  // T
    {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"},  // K
    {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "},  // I
    {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "},  // T
};

// Pixel (x, y) of the 80 x 16 logo.
bool logo_pixel(int x, int y) {
  // A letter takes 11 pixels across, five doubled ones and a gap of one, after a margin of 2.
  // Pixel (24, 5) gives glyph row 2, letter 2 and glyph column 0, a set pixel of the O.
  int gy = (y - 1) / 2;
  if (y < 1 || gy >= 7) return false;
  int letter = (x - 2) / 11;
  int gx = ((x - 2) % 11) / 2;
  // The margin needs its own test because division rounds toward zero: x = 0 would count as letter
  // 0 with a negative remainder.
  if (x < 2 || letter >= 7 || (x - 2) % 11 >= 10) return false;
  return kGlyphs[letter][gy][gx] == '#';
}

}  // namespace

std::string ruled_text(std::initializer_list<uint16_t> codes) {
  std::string out;
  for (uint16_t c : codes) out += code_bytes(c);
  return out;
}

std::string rule_line() {
  std::string out;
  for (int i = 0; i < 40; ++i) out += code_bytes(kRuleThick);
  return out;
}

// clang-format off
std::string menu_box() {
  // The rows carry no line break, so each must be exactly 80 cells or the rows after it would
  // shift.
  std::string box;
  box += box_row({{0, kRuleTopLeft}, {10, kRuleTopTee}, {20, kRuleTopTee}, {30, kRuleTopTee},
                  {40, kRuleTopTee}, {50, kRuleTopTee}, {60, kRuleTopTee}, {70, kRuleTopTee},
                  {78, kRuleTopRight}},
                 kRuleHorizontal);
  box += box_row({{0, kRuleVertical}, {kMenuTitleCol, 0, kMenuTitleUpper}, {10, kRuleVertical},
                  {20, kRuleVertical}, {30, kRuleVertical}, {40, kRuleVertical},
                  {50, kRuleVertical}, {60, kRuleVertical}, {70, kRuleVertical},
                  {78, kRuleVertical}},
                 0, kMenuUpperRow);
  // The upper row is divided at 50 and 60, the lower one at 54 and 62, so this rule closes the
  // first pair and opens the second. The eight blanks keep columns 2 to 9 free of the rule, as the
  // title cell spans both rows.
  box += box_row({{0, kRuleVertical}, {2, 0, "        "}, {10, kRuleLeftTee}, {20, kRuleCross},
                  {30, kRuleCross}, {40, kRuleCross}, {50, kRuleBottomTee}, {54, kRuleTopTee},
                  {60, kRuleBottomTee}, {62, kRuleTopTee}, {70, kRuleCross}, {78, kRuleRightTee}},
                 kRuleHorizontal);
  box += box_row({{0, kRuleVertical}, {kMenuTitleCol, 0, kMenuTitleLower}, {10, kRuleVertical},
                  {20, kRuleVertical}, {30, kRuleVertical}, {40, kRuleVertical},
                  {54, kRuleVertical}, {62, kRuleVertical}, {70, kRuleVertical},
                  {78, kRuleVertical}},
                 0, kMenuLowerRow);
  box += box_row({{0, kRuleBottomLeft}, {10, kRuleBottomTee}, {20, kRuleBottomTee},
                  {30, kRuleBottomTee}, {40, kRuleBottomTee}, {54, kRuleBottomTee},
                  {62, kRuleBottomTee}, {70, kRuleBottomTee}, {78, kRuleBottomRight}},
                 kRuleHorizontal);
  return box;
}
// clang-format on

void draw_screen_frame(Editor& ed) {
  Machine& pc = ed.pc;
  pc.move_cursor(kStatusRow, 0);
  print(ed,
        "    行\x1b[41mHelp\x1b[0m          \x1b[7m"
        "== ぷろっときっと　　　　　　　　　Ｖer 1.00   ==\x1b[0m\r\n");
  pc.print_text(rule_line());
  print_at(ed, kStatusRow, kLockLabelCol, lock_label(ed.lock.mode));
  pc.move_cursor(kRuleRow, 0);
  pc.print_text(rule_line());
  pc.move_cursor(kMenuTopRow, 0);
  pc.print_text(menu_box());
  print_at(ed, kScrollUpArea.row, kScrollUpArea.first_col, "\x1b[7m↑\x1b[0m");
  print_at(ed, kScrollDownArea.row, kScrollDownArea.first_col, "\x1b[7m↓\x1b[0m");

  pc.graphics_show();
  pc.graphics_mode_640x400();
  // Five 16 x 16 tiles at x = 560..639, the same bits in all three planes.
  for (int tile = 0; tile < 5; ++tile) {
    for (int y = 0; y < 16; ++y) {
      for (int half = 0; half < 2; ++half) {
        uint8_t bits = 0;
        // The leftmost pixel of a byte is its highest bit.
        for (int b = 0; b < 8; ++b)
          if (logo_pixel(tile * 16 + half * 8 + b, y)) bits |= static_cast<uint8_t>(0x80 >> b);
        // Byte 70 of a row is pixel 560. Tile 4, half 1, y = 15 gives 1200 + 70 + 8 + 1 = 1279,
        // the last byte of that pixel row.
        int offset = y * 80 + 70 + tile * 2 + half;
        for (uint16_t seg : {kPlaneBlue, kPlaneRed, kPlaneGreen}) pc.plane_write(seg, offset, bits);
      }
    }
  }
}

// The reset at the end keeps reverse video from spilling into whatever is printed next.
void show_menu_label(Editor& ed, int row, int col, const char* label_utf8, bool reverse) {
  ed.pc.move_cursor(row, col);
  print(ed, reverse ? "\x1b[7m" : "\x1b[0m");
  print(ed, label_utf8);
  print(ed, "\x1b[0m");
}

void show_menu_label(Editor& ed, MenuItem item, bool reverse) {
  const MenuEntry& e = menu_entry(item);
  show_menu_label(ed, e.area.row, e.label_col, e.label_utf8, reverse);
}

void remove_logo(Editor& ed) {
  Machine& pc = ed.pc;
  // The five tiles sit at bytes 70..79 of pixel rows 0..15.
  pc.graphics_hide();
  pc.graphics_mode_640x400();
  for (int y = 0; y < 16; ++y)
    for (int b = 70; b < 80; ++b)
      for (uint16_t seg : {kPlaneBlue, kPlaneRed, kPlaneGreen}) pc.plane_write(seg, y * 80 + b, 0);
  // The planes were cleared while hidden, so graphics must be switched on again here.
  pc.graphics_show();
}

// Here col and cells count bytes of the top line, so both must be even or a two-byte code is
// split, and their sum must not pass 80. With 20 and 20 the piece starts at the tee of column 20.
void redraw_rule_and_menu_top(Editor& ed, int col, int cells) {
  ed.pc.move_cursor(kRuleRow, 0);
  ed.pc.print_text(rule_line());
  // The menu box string starts with the 80 cells (40 two-byte codes) of its
  // top line.
  ed.pc.move_cursor(kMenuTopRow, col);
  ed.pc.print_text(menu_box().substr(static_cast<size_t>(col), static_cast<size_t>(cells)));
}

}  // namespace pk

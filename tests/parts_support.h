// The user parts menu driven as a user drives it, and the records 登録
// writes, for the tests of the parts library.
#pragma once

#include <string>

#include "cut_support.h"
#include "files/parts_record.h"

namespace pk::test {

// The menu's commands on row 18 and the browsing labels on row 24.
inline const Cell kCall{18, 40}, kAdd{18, 50}, kDelete{18, 60};
inline const Cell kChoose{24, 15}, kNext{24, 30};

struct PartsMenu {
  Rig& menu_rig;

  std::string parts_file() const { return menu_rig.program_dir() + "/plotkit.prt"; }
  std::string parts() const { return Rig::read_file(parts_file()); }

  // A right click on サブメニュー opens the half-width palette editor; a
  // click on its label ユーザーパーツ機能 on row 24 opens the menu.
  void open_menu(int col = 15) {
    if (!in_palette_editor()) menu_rig.click(22, 46, Btn::Right);
    menu_rig.click(24, col);
  }
  bool in_palette_editor() const { return menu_rig.screen_text(18, 6, 4) == "半角"; }
  bool menu_open() const { return menu_rig.screen_text(18, 39, 6) == "呼出し"; }
  // The menu closes back into the palette editor; a second right click
  // ends the editor as well.
  void close_menu() { menu_rig.click(10, 10, Btn::Right); }
  void leave_palette_editor() { menu_rig.click(10, 10, Btn::Right); }
  void click(Cell c, Btn b = Btn::Left) { menu_rig.click(c.row, c.col, b); }

  // 登録 of the rectangle between two screen cells of the edit window.
  void add(Cell from, Cell to) {
    click(kAdd);
    click(from);
    click(to);
  }
  // Row 24 from column 12, without its trailing blanks.
  std::string message() const {
    std::string s = menu_rig.screen_text(24, 12, 66);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

// A record as 登録 writes it for the block at (line, col), width x height
// of the pattern fill_pattern draws.
inline std::string record_of(int line, int col, int width, int height, uint16_t row_skip = 0) {
  PasteBuffer pb;
  pb.width = static_cast<uint16_t>(width);
  pb.height = static_cast<uint16_t>(height);
  pb.row_skip = row_skip;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      pb.cells[static_cast<size_t>(r * width + c)] = pattern_code(line + r, col + c);
  const PartImage image = part_image(pb);
  return std::string(image.begin(), image.end());
}

}  // namespace pk::test

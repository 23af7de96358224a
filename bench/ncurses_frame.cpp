// A fair ncursesw peer for first_frame_bench: the same 25 rows in colour as
// plotkit's first frame in a 256-colour terminal (the status bar with its
// coloured boxes, the rules, the ruled grid of the empty sheet drawn in
// braille, the arrows and the menu box), with keypad and mouse reporting
// set up as plotkit sets them; one refresh, then a wait for a key. A C++
// program linked as plotkit is.
#include <string>
#include <vector>

#include "ncurses_peer.h"

namespace {

// The colour pairs of plotkit's first frame: text over the background,
// reversed, the Help and lock boxes, the grid and the logo.
enum Pair : short { kText = 1, kReverse, kHelp, kFree, kGrid, kLogo };

void put(int row, int col, Pair pair, const std::string& utf8) {
  attron(COLOR_PAIR(pair));
  mvaddstr(row, col, utf8.c_str());
  attroff(COLOR_PAIR(pair));
}

std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

int main() {
  pk::bench::start_ncurses_peer();
  curs_set(0);
  start_color();
  init_pair(kText, 231, 103);
  init_pair(kReverse, 103, 231);
  init_pair(kHelp, 103, 196);
  init_pair(kFree, 103, 51);
  init_pair(kGrid, 88, 103);
  init_pair(kLogo, 243, 103);
  bkgd(COLOR_PAIR(kText));

  put(0, 0, kReverse, "↑ ");
  put(0, 4, kText, "行");
  put(0, 6, kHelp, "Help");
  put(0, 10, kFree, "  Free  ");
  put(0, 20, kReverse, "== ぷろっときっと　　　　　　　　　Ｖer 1.00   ==");
  put(0, 70, kLogo, "⣿⣶⣤⡀⣿⣿⠿⠛⣿⣶");
  put(1, 0, kText, times("━", 80));
  // The ruled grid of the empty sheet, as braille dots in the grid colour.
  const std::vector<std::string> grid = {times("⡇⠂⠂⠂⠂⠂⠂⠂", 10), times("⡇       ", 10),
                                         times("⡇       ", 10)};
  for (int row = 2; row <= 16; ++row) put(row, 0, kGrid, grid[(row - 2) % 3]);
  put(17, 0, kText, times("━", 80));
  put(18, 0, kReverse, "↓ ");
  const std::vector<std::string> menu = {
      "┌─────────┬─────────┬─────────┬─────────┬─────────┬─────────┬─────────┬───────┐",
      "│ 編集　　│ 大きな道│ 普通の道│ 小さな道│ 大きな家│ 普通の家│ 小さな家│ カット│",
      "│         ├─────────┼─────────┼─────────┼────┬────┴───┬────┴───┬────┼───────┤",
      "│ メニュー│ 交差点大│ 交差点中│ 交差点小│ サブメニュー│ ロード│ セーブ│ 終　了│",
      "└─────────┴─────────┴─────────┴─────────┴─────────────┴───────┴───────┴───────┘",
  };
  for (size_t i = 0; i < menu.size(); ++i) put(19 + static_cast<int>(i), 0, kText, menu[i]);
  refresh();
  getch();
  endwin();
  return 0;
}

// A minimal ncursesw program for first_frame_bench: the frame's rows and
// labels, one refresh, then a wait for a key.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <clocale>
#include <initializer_list>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  mvaddstr(0, 0, "↑ 01 Help  Free  ");
  for (int row : {1, 17, 19, 21, 23}) mvhline(row, 0, ACS_HLINE, 80);
  mvaddstr(18, 0, "↓");
  mvaddstr(20, 0,
           "| 編集　　| 大きな道| 普通の道| 小さな道| 大きな家| 普通の家| 小さな家| カット|");
  mvaddstr(22, 0,
           "|メニュー| 交差点大| 交差点中| 交差点小| サブメニュー | ロード| セーブ| 終　了|");
  refresh();
  getch();
  endwin();
  return 0;
}

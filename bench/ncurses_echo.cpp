// A minimal ncursesw program for drag_latency_bench: every mouse report
// puts a mark in the cell it names and refreshes, as little as a program
// can do to answer the hand.
#include "ncurses_peer.h"

int main() {
  pk::bench::start_ncurses_peer();
  mouseinterval(0);
  refresh();
  for (;;) {
    const int ch = getch();
    if (ch == 'q' || ch == ERR) break;
    MEVENT e;
    if (ch != KEY_MOUSE || getmouse(&e) != OK) continue;
    mvaddch(e.y, e.x, mvinch(e.y, e.x) == '#' ? 'o' : '#');
    refresh();
  }
  endwin();
  return 0;
}

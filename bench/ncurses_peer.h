// How the ncursesw peers of the benchmarks set up the terminal, as plotkit
// does: raw keys, no echo, the keypad and mouse reporting.
#pragma once

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <clocale>

namespace pk::bench {

inline void start_ncurses_peer() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
}

}  // namespace pk::bench

// How soon the screen answers the hand: the real plotkit in a
// pseudo-terminal, sent SGR mouse reports as a terminal sends them, one
// motion at a time with the left button held; measured from the write of
// each motion to the first byte of the answer. Two drags: a road's preview
// following the pointer, and point drawing putting a character in each
// cell passed. Beside them the same moves sent to a minimal ncursesw
// program that marks the cell (ncurses_echo.cpp). Each move comes after
// the answer to the one before and a rest of --gap-ms (50), as a hand that
// moves again after a moment: the editor's pace of a pass a pause then
// holds no move back. Then the road drag in plotkit --window on an Xvfb of
// its own, from the pointer's move to the preview on the window (goal:
// within a frame at 60 Hz). Reported: the median, the 99th percentile and
// the worst of --events=N (1,000) moves of each.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <thread>

#include "e2e/x_session.h"
#include "pty_terminal.h"

namespace {

using pk::bench::now_ms;
using pk::bench::PtyProgram;

struct Cell {
  int row, col;
};

// SGR mouse reports (1-based cells): left press, release, motion held.
std::string sgr(int code, Cell c, char end) {
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(c.col + 1) + ";" +
         std::to_string(c.row + 1) + end;
}

// A click as a hand makes it: 100 ms between the press and the release.
void click(PtyProgram& p, Cell c) {
  p.write(sgr(35, c, 'M'));  // the pointer arrives first
  p.drain(30);
  p.write(sgr(0, c, 'M'));
  p.drain(100);
  p.write(sgr(0, c, 'm'));
  p.drain(150);
}

struct Figures {
  double median = -1, p99 = -1, worst = -1;
  int lost = 0;  // moves that got no answer within a second
};

Figures figures(std::vector<double> ms, int lost) {
  Figures f;
  f.lost = lost;
  if (ms.empty()) return f;
  std::sort(ms.begin(), ms.end());
  f.median = ms[ms.size() / 2];
  f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  f.worst = ms.back();
  return f;
}

// Presses at `way(0)`, then moves through way(1) .. way(events) with the
// button held, timing the answer to each.
Figures drag(PtyProgram& p, const std::function<Cell(int)>& way, int events, double gap_ms) {
  p.write(sgr(35, way(0), 'M'));
  p.drain(30);
  p.write(sgr(0, way(0), 'M'));
  p.drain(gap_ms);
  std::vector<double> ms;
  int lost = 0;
  for (int i = 1; i <= events; ++i) {
    const double sent = now_ms();
    p.write(sgr(32, way(i), 'M'));
    long n = 0;
    while ((n = p.read_some(1000 - (now_ms() - sent))) == 0 && now_ms() - sent < 1000) {
    }
    if (n > 0) {
      ms.push_back(now_ms() - sent);
    } else {
      ++lost;
    }
    p.drain(gap_ms);
  }
  p.write(sgr(0, way(events), 'm'));
  p.drain(100);
  return figures(ms, lost);
}

// Along row 5 and back between columns 10 and 40: the preview moves at
// every report.
Cell road_way(int i) {
  const int step = i % 60;
  return {5, 10 + (step < 30 ? step : 60 - step)};
}

// Every cell of the edit window in turn, row by row: each report puts the
// character in a cell that does not hold it yet.
Cell point_way(int i) {
  const int row = 2 + (i / 80) % 15, col = i % 80;
  return {row, (i / 80) % 2 ? 79 - col : col};
}

// ---------------------------------------------------------------- the window

// The same road drag in plotkit --window on an Xvfb of its own: the
// pointer moved by the X server (XWarpPointer, which the window gets as
// motion events), and the time until the window shows the preview at its
// new place, read back from the server.
class WindowDrag {
 public:
  WindowDrag(const std::string& plotkit, std::string* why) : window_(server_) {
    if (!pk::e2e::x_tools_available()) {
      *why = "Xvfb or xdotool missing";
      return;
    }
    window_.use_binary(plotkit);
    if (!server_.ok() || !window_.start()) {
      *why = "plotkit --window did not open on Xvfb";
      return;
    }
    display_ = XOpenDisplay(server_.display().c_str());
    if (!display_) *why = "cannot open the X display";
  }
  ~WindowDrag() {
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }

  Figures run(int events, double gap_ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the first frame
    click({20, 14});  // 大きな道
    click({18, 16});  // 横
    warp(kFrom);
    window_.xdotool("mousedown 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<double> ms;
    int lost = 0;
    for (int i = 1; i <= events; ++i) {
      const Cell to = i % 2 ? kTo : kFrom;
      const std::vector<char> before = pixels(to);
      const double sent = now_ms();
      warp(to);
      bool shown = false;
      while (!shown && now_ms() - sent < 1000) shown = pixels(to) != before;
      if (shown) {
        ms.push_back(now_ms() - sent);
      } else {
        ++lost;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int>(gap_ms * 1000)));
    }
    window_.xdotool("mouseup 1");
    return figures(ms, lost);
  }

 private:
  static constexpr Cell kFrom{5, 10}, kTo{5, 40};

  void click(Cell c) {
    window_.click(c.col * 8 + 4, c.row * 16 + 8);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void warp(Cell c) {
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0,
                 window_.left_px() + c.col * 8 + 4, window_.top_px() + c.row * 16 + 8);
    XFlush(display_);
  }
  // The two cells of the window at `c` as the X server holds them.
  std::vector<char> pixels(Cell c) {
    XImage* image = XGetImage(display_, window_.window(), c.col * 8, c.row * 16, 16, 16,
                              AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<char> px(image->data, image->data + image->bytes_per_line * image->height);
    XDestroyImage(image);
    return px;
  }

  pk::e2e::XServer server_;
  pk::e2e::PlotkitWindow window_;
  Display* display_ = nullptr;
};

void print(const char* what, const Figures& f) {
  std::printf("  %-22s %8.2f ms %8.2f ms %8.2f ms", what, f.median, f.p99, f.worst);
  if (f.lost) std::printf("   (%d moves got no answer)", f.lost);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  int events = 1000;
  double gap_ms = 50;
  // Options of the other benchmarks (--idle-seconds, Google Benchmark's)
  // are taken and ignored.
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--events=", 9) == 0) events = std::max(1, std::atoi(argv[i] + 9));
    if (std::strncmp(argv[i], "--gap-ms=", 9) == 0) gap_ms = std::max(0, std::atoi(argv[i] + 9));
  }
  const std::string plotkit = pk::bench::built_program("plotkit", true);
  const std::string echo = pk::bench::built_program("ncurses_echo");
  const auto home = pk::bench::bench_home("drag");

  const auto start_plotkit = [&](PtyProgram& p) {
    if (!p.wait_for("終　了", 5000)) return false;
    p.drain(200);
    return true;
  };
  Figures road, point, ours_echo;
  bool ok = true;
  {
    PtyProgram p({plotkit}, home.string());
    ok = ok && start_plotkit(p);
    click(p, {20, 14});  // 大きな道
    click(p, {18, 16});  // 横
    if (ok) road = drag(p, road_way, events, gap_ms);
  }
  {
    PtyProgram p({plotkit}, home.string());
    ok = ok && start_plotkit(p);
    click(p, {22, 46});  // サブメニュー
    click(p, {18, 28});  // the palette's fifth entry, '#'
    if (ok) point = drag(p, point_way, events, gap_ms);
  }
  std::string why;
  Figures window;
  {
    WindowDrag w(plotkit, &why);
    if (w.ok()) window = w.run(events, gap_ms);
  }
  {
    PtyProgram p({echo}, home.string());
    p.drain(200);
    ours_echo = drag(p, point_way, events, gap_ms);
  }
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  if (!ok || road.median < 0 || point.median < 0 || ours_echo.median < 0) {
    std::printf("drag latency not measured (build the plotkit and ncurses_echo targets too)\n");
    return 1;
  }
  std::printf(
      "drag latency in a pseudo-terminal, from a motion report to the first byte of the answer,\n"
      "%d moves each, %.0f ms apart:\n",
      events, gap_ms);
  std::printf("  %-22s %11s %11s %11s\n", "", "median", "p99", "worst");
  print("plotkit road drag", road);
  print("plotkit point drawing", point);
  print("ncursesw echo", ours_echo);
  if (window.median >= 0) {
    print("plotkit --window road", window);
    std::printf("  (the window: from the pointer's move to the preview shown, goal within a frame,\n"
                "  16.7 ms)\n");
  } else {
    std::printf("  the window not measured: %s\n", why.c_str());
  }
  std::printf(
      "  ratio to the echo: road %.1f, point %.1f (goal: median 17 ms and p99 20 ms at most;\n"
      "  within 2 of the echo)\n",
      road.median / ours_echo.median, point.median / ours_echo.median);
  return 0;
}

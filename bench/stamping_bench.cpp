// One pass of a left-only drag with a map piece: the window redrawn from the
// sheet and the piece drawn over it at the pointer.
//
//   PreviewWork   the pass's drawing alone (refresh_edit_window and
//                 draw_piece_on_screen), for the smallest and largest pieces;
//   DragPass      a whole pass on the headless host: the pointer moves one
//                 cell, the editor's poll sees it, redraws and polls again;
//                 for a small house, a large crossing and a large diagonal road.
//
// DragPass also reports, measured outside the timing:
//   cells_changed  the text-screen cells a pass really changes (the old
//                  preview's cells back to the sheet, the new preview's cells);
//   bytes_sent     what the terminal host's renderer sends to show the pass;
//   minimal_bytes  what the changed cells need: per horizontal run of them
//                  one cursor position and the cells' UTF-8, plus a colour
//                  change wherever the next cell's pen differs (a renderer
//                  that bridges a short gap by rewriting it can send less);
//   ratio          bytes_sent / minimal_bytes (the goal is at most 1.3);
//   render_ns      the painter and renderer's time for the pass.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/editor.h"
#include "core/startup.h"
#include "hosts/common/host_setup.h"
#include "hosts/common/screen_dump.h"
#include "hosts/headless/headless_host.h"
#include "hosts/terminal/frame.h"
#include "hosts/terminal/renderer.h"
#include "stamping/stamping.h"
// Release builds of the fake terminal's string assignments draw a false
// -Wrestrict from GCC 12.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
#include "terminal_support.h"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace pk {
namespace {

// A sheet with something on every cell, so that every refresh copies text.
void fill_sheet(Editor& ed) {
  for (int i = 0; i < kSheetCells; ++i) ed.sheet.edit_data[i] = static_cast<TextCode>('a' + i % 26);
}

void PreviewWork(benchmark::State& state) {
  Machine pc;
  Editor ed(pc);
  fill_sheet(ed);
  const PartSpec& piece = part_spec(static_cast<Piece>(state.range(0)));
  int step = 0;
  for (auto _ : state) {
    ed.mouse.cell = {static_cast<uint8_t>(10 + step % 2), static_cast<uint8_t>(5 + step % 2)};
    ++step;
    draw_piece_on_screen(ed, piece);
    benchmark::DoNotOptimize(pc.text.codes.data());
  }
  state.SetLabel(std::to_string(piece.height) + "x" + std::to_string(piece.width));
}
BENCHMARK(PreviewWork)
    ->Arg(static_cast<int>(Piece::SmallHorizontal))
    ->Arg(static_cast<int>(Piece::LargeRightDiagonal))
    ->Arg(static_cast<int>(Piece::LargeCrossing));

int cell_x(int col) { return col * 8 + 4; }
int cell_y(int row) { return row * 16 + 8; }

// A piece tool and the clicks that pick it (a road's second click chooses
// its direction in the box under the window).
struct DragCase {
  struct Cell {
    int row, col;
  };
  std::vector<Cell> picks;
};
const DragCase kSmallHouse{{{20, 64}}};       // 小さな家
const DragCase kLargeCrossing{{{22, 14}}};    // 交差点大
const DragCase kLargeDiagonal{{{20, 14}, {18, 22}}};  // 大きな道, 右斜め

// An editor on the headless host with a piece tool in a drag.
class DragSession {
 public:
  explicit DragSession(const DragCase& c) : ed(pc) {
    char dir[] = "/tmp/plotkit-bench-XXXXXX";
    home = mkdtemp(dir) ? dir : "/tmp";
    HostEnvironment env;
    env.home = home;
    env.working_dir = home;
    std::string error;
    configure_machine(pc, env, {}, &error);
    pc.host_mouse_present(true, 2);
    host.start(pc, [this] { return run_plotkit(ed); });
    fill_sheet(ed);
    for (const DragCase::Cell& at : c.picks) click(at.row, at.col);
    button(0, true);
    move(5, 10);
  }
  ~DragSession() {
    host.stop();
    if (home != "/tmp") std::system(("rm -rf '" + home + "'").c_str());
  }

  void move(int row, int col) {
    host.schedule({ScriptEvent::Move, host.script_end_ms(), cell_x(col), cell_y(row)});
    host.run_until_idle();
  }
  void button(int b, bool down) {
    ScriptEvent e{ScriptEvent::Button, host.script_end_ms()};
    e.button = b;
    e.down = down;
    host.schedule(e);
    host.run_until_idle();
  }
  void click(int row, int col) {
    move(row, col);
    button(0, true);
    button(0, false);
  }

  Machine pc;
  Editor ed;
  HeadlessHost host;
  std::string home;
};

// The terminal host's drawing path: the machine painted into a frame, the
// frame rendered against the one shown before, and a terminal that shows
// what was sent. A terminal kept up pass by pass has to look like one
// repainted from scratch, so that a figure bought by sending too little
// shows up.
struct TerminalView {
  TerminalView() : renderer(term::ColourDepth::Indexed256) {
    renderer.set_unsure_width(term::UnsureWidth::Narrow);
  }
  // The bytes sent to bring the terminal up to the machine.
  size_t draw(const Machine& m) {
    const term::RowMask rows = painter.paint(m, frame);
    out.clear();
    renderer.render(frame, term::FramePainter::cursor(m), out, &rows);
    return out.size();
  }
  // What the terminal does with them.
  void show() { tty.feed(out); }
  // The first row this terminal shows differently from `other`, or -1.
  int wrong_row(const TerminalView& other) const {
    for (int r = 0; r < kScreenRows; ++r) {
      for (int c = 0; c < kScreenCols; ++c) {
        const test::ShownCell &a = tty.at(r, c), &b = other.tty.at(r, c);
        if (a.ch != b.ch || a.fg != b.fg || a.bg != b.bg || a.blink != b.blink) return r;
      }
    }
    return -1;
  }

  term::FramePainter painter;
  term::Renderer renderer;
  test::FakeTerminal tty;
  term::TermFrame frame{};
  std::string out;
};

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// ESC [ row ; col H, the column left out at the margin.
int cursor_position_bytes(int row, int col) {
  return 3 + digits(row + 1) + (col ? 1 + digits(col + 1) : 0);
}

// The colour escape that takes the pen from one cell's colours to the
// next's; a blank shows no foreground, so only its background counts.
int pen_change_bytes(const term::TermCell& from, const term::TermCell& to) {
  const bool fg = to.fg != from.fg && !to.is_blank();
  const bool bg = to.bg != from.bg;
  const bool blink = (to.flags & term::kBlink) != (from.flags & term::kBlink);
  if (!fg && !bg && !blink) return 0;
  int params = 0, bytes = 3;  // ESC [ ... m
  if (fg) bytes += 5 + digits(term::nearest_256(to.fg)), ++params;  // 38;5;N
  if (bg) bytes += 5 + digits(term::nearest_256(to.bg)), ++params;  // 48;5;N
  if (blink) bytes += to.flags & term::kBlink ? 1 : 2, ++params;    // 5 or 25
  return bytes + params - 1;
}

// The least a terminal must be sent to go from `before` to `after`.
int minimal_bytes(const term::TermFrame& before, const term::TermFrame& after) {
  int bytes = 0;
  const term::TermCell* pen = nullptr;  // the first cell's colours come free
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenCols; ++col) {
      const int i = row * kScreenCols + col;
      if (after[i] == before[i]) continue;
      // A changed tail is sent with the glyph that covers it.
      if (col > 0 && (after[i].flags & term::kWideTail)) --col;
      bytes += cursor_position_bytes(row, col);
      for (; col < kScreenCols; ++col) {
        const int j = row * kScreenCols + col;
        const bool tail_of_sent = after[j].flags & term::kWideTail;
        if (!tail_of_sent && after[j] == before[j]) break;
        if (tail_of_sent) continue;
        if (pen) bytes += pen_change_bytes(*pen, after[j]);
        pen = &after[j];
        bytes += after[j].len;
      }
    }
  }
  return bytes;
}

void DragPass(benchmark::State& state, const DragCase* c) {
  DragSession s(*c);
  int step = 0;
  for (auto _ : state) {
    ++step;
    s.move(5 + step % 2, 10 + step % 2);
  }
  // What one pass changes on the screen and costs the terminal, measured
  // outside the timing. The terminal is brought up to the screen first, as
  // it would already show the drag.
  TerminalView view;
  view.draw(s.pc);
  view.show();
  int wrong = -1;
  int changed = 0;
  double sent = 0, minimal = 0;
  std::chrono::nanoseconds render{0};
  constexpr int kSample = 16;
  for (int i = 0; i < kSample; ++i) {
    const auto before = s.pc.text.codes;
    const term::TermFrame shown = view.frame;
    ++step;
    s.move(5 + step % 2, 10 + step % 2);
    for (int cell = 0; cell < kScreenCells; ++cell) changed += before[cell] != s.pc.text.codes[cell];
    const auto t0 = std::chrono::steady_clock::now();
    sent += static_cast<double>(view.draw(s.pc));
    render += std::chrono::steady_clock::now() - t0;
    minimal += minimal_bytes(shown, view.frame);
    view.show();
    if (wrong < 0) {
      TerminalView fresh;
      fresh.draw(s.pc);
      fresh.show();
      wrong = view.wrong_row(fresh);
    }
  }
  state.counters["cells_changed"] = static_cast<double>(changed) / kSample;
  state.counters["bytes_sent"] = sent / kSample;
  state.counters["minimal_bytes"] = minimal / kSample;
  state.counters["ratio"] = minimal > 0 ? sent / minimal : 0;
  state.counters["render_ns"] = static_cast<double>(render.count()) / kSample;
  if (!s.host.failure().empty()) state.SkipWithError(s.host.failure().c_str());
  if (wrong >= 0) {
    const std::string row = std::to_string(wrong);
    state.SkipWithError(("after a pass the terminal's row " + row + " is not as repainted").c_str());
  }
}
BENCHMARK_CAPTURE(DragPass, small_house, &kSmallHouse);
BENCHMARK_CAPTURE(DragPass, large_crossing, &kLargeCrossing);
BENCHMARK_CAPTURE(DragPass, large_diagonal_road, &kLargeDiagonal);

}  // namespace
}  // namespace pk

BENCHMARK_MAIN();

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
//   plain_bytes    what the changed cells cost sent the plain way: per
//                  horizontal run of them one cursor position and the
//                  cells' UTF-8, plus a colour change wherever the next
//                  cell's pen differs (a yardstick, not a bound: a renderer
//                  that knows where the cursor stands, or bridges a short
//                  gap by rewriting it, sends less);
//   ratio          bytes_sent / plain_bytes (the goal is at most 1.3);
//   render_ns      the painter and renderer's time for the pass.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_args.h"
#include "stamping/stamping.h"
#include "terminal_bytes.h"

namespace pk {
namespace {

using bench::fill_sheet;

void PreviewWork(benchmark::State& state) {
  Machine pc;
  WholeEditor ed(pc);
  fill_sheet(ed);
  const PartSpec& piece = piece_spec(static_cast<Piece>(state.range(0)));
  int step = 0;
  for (auto _ : state) {
    ed.mouse.cell = {.row = static_cast<uint8_t>(5 + step % 2),
                     .col = static_cast<uint8_t>(10 + step % 2)};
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

// A piece tool and the clicks that pick it (a road's second click chooses
// its direction in the box under the window).
struct DragCase {
  struct Cell {
    int row, col;
  };
  std::vector<Cell> picks;
};
const DragCase kSmallHouse{{{20, 64}}};               // 小さな家
const DragCase kLargeCrossing{{{22, 14}}};            // 交差点大
const DragCase kLargeDiagonal{{{20, 14}, {18, 22}}};  // 大きな道, 右斜め

// A piece tool in a drag at (5, 10).
void start_drag(bench::BenchSession& s, const DragCase& c) {
  for (const DragCase::Cell& at : c.picks) s.click(at.row, at.col);
  s.button(0, true);
  s.move(5, 10);
}

void DragPass(benchmark::State& state, const DragCase* c) {
  bench::BenchSession s;
  start_drag(s, *c);
  int step = 0;
  for (auto _ : state) {
    ++step;
    s.move(5 + step % 2, 10 + step % 2);
  }
  bench::PassSample sample(s.pc);
  for (int i = 0; i < 16; ++i) {
    ++step;
    sample.add([&] { s.move(5 + step % 2, 10 + step % 2); });
  }
  sample.report(state);
  if (!s.host.failure().empty()) state.SkipWithError(s.host.failure().c_str());
}
BENCHMARK_CAPTURE(DragPass, small_house, &kSmallHouse);
BENCHMARK_CAPTURE(DragPass, large_crossing, &kLargeCrossing);
BENCHMARK_CAPTURE(DragPass, large_diagonal_road, &kLargeDiagonal);

}  // namespace
}  // namespace pk

PK_BENCHMARK_MAIN()

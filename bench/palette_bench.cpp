// The sub-menu in the terminal: what the terminal host sends to show
//
//   PointDragPass  one pass of a left drag in point drawing: the pointer
//                  moves one cell, the entry is written there and the
//                  window redrawn from the sheet; along a row (the
//                  terminal's cursor already stands at the next cell) and
//                  down a diagonal (a cursor move and a new line number a
//                  pass);
//   LinePreview    one line's preview: the end point clicked and the line
//                  drawn on the screen in blinking yellow, with the
//                  confirmation prompt on the command bar, for a shallow,
//                  a steep and a full-width line.
//
// Each reports cells_changed, bytes_sent, plain_bytes, ratio (the goal is
// at most 1.3) and render_ns as the stamping bench measures them.
#include <benchmark/benchmark.h>

#include "bench_args.h"
#include "terminal_bytes.h"

namespace pk {
namespace {

constexpr int kSubMenu[] = {22, 46};
constexpr int kKindBox[] = {18, 7};
constexpr int kLineLabel[] = {24, 24};

void choose_entry(bench::BenchSession& s, int entry) { s.click(18, 12 + 4 * entry); }

// The sampled drag goes along a row of cells it has not passed yet, or down
// a diagonal (each cell on a row of its own), so every pass writes a cell
// that changes.
void PointDragPass(benchmark::State& state, bool diagonal) {
  bench::BenchSession s;
  s.click(kSubMenu[0], kSubMenu[1]);
  choose_entry(s, 4);  // #
  s.button(0, true);
  int step = 0;
  for (auto _ : state) {
    ++step;
    s.move(5 + step % 2, 10 + step % 2);
  }
  s.move(diagonal ? 0 : 9, 19);
  bench::PassSample sample(s.pc);
  for (int i = 1; i <= 14; ++i) sample.add([&] { s.move(diagonal ? 1 + i : 9, 19 + i); });
  sample.report(state);
  if (!s.host.failure().empty()) state.SkipWithError(s.host.failure().c_str());
}
BENCHMARK_CAPTURE(PointDragPass, along_a_row, false);
BENCHMARK_CAPTURE(PointDragPass, diagonal, true);

struct LineCase {
  bool full_width;
  int start_row, start_col;
  int end_row, end_col;  // and one cell further right, taken in turns
};
const LineCase kShallow{false, 4, 5, 8, 70};
const LineCase kSteep{false, 2, 30, 16, 33};
const LineCase kFullWidth{true, 4, 6, 12, 60};

void LinePreview(benchmark::State& state, const LineCase* c) {
  bench::BenchSession s;
  s.click(kSubMenu[0], kSubMenu[1]);
  if (c->full_width) s.click(kKindBox[0], kKindBox[1]);
  s.click(kLineLabel[0], kLineLabel[1]);
  choose_entry(s, 4);
  s.click(c->start_row, c->start_col);
  int step = 0;
  auto end_col = [&] { return c->end_col + (c->full_width ? 2 : 1) * (step % 2); };
  for (auto _ : state) {
    ++step;
    s.click(c->end_row, end_col());
    s.click(c->end_row, end_col(), 1);  // dropped: asked again from the start
  }
  // The pointer waits at the end point's row, so the line number stays.
  s.move(c->end_row, 0);
  bench::PassSample sample(s.pc);
  for (int i = 0; i < 16; ++i) {
    ++step;
    sample.add([&] { s.click(c->end_row, end_col()); });
    s.click(c->end_row, end_col(), 1);
    sample.catch_up();  // the drop is not measured
  }
  sample.report(state);
  if (!s.host.failure().empty()) state.SkipWithError(s.host.failure().c_str());
}
BENCHMARK_CAPTURE(LinePreview, shallow, &kShallow);
BENCHMARK_CAPTURE(LinePreview, steep, &kSteep);
BENCHMARK_CAPTURE(LinePreview, full_width, &kFullWidth);

}  // namespace
}  // namespace pk

PK_BENCHMARK_MAIN()

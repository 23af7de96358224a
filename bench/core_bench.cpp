// The innermost work of every drag: a window refresh plus one poll, and the
// console printing the menu box.
#include <benchmark/benchmark.h>

#include "bench_args.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/screen_frame.h"
#include "core/sheet.h"
#include "editor/whole_editor.h"

namespace {

void BM_RefreshAndPoll(benchmark::State& state) {
  pk::Machine m;
  pk::WholeEditor ed(m);
  for (int i = 0; i < pk::kStoreCells; ++i)
    ed.sheet.edit_data[i] = static_cast<uint16_t>('a' + i % 26);
  int row = 2;
  for (auto _ : state) {
    m.host_mouse_move(100, row * 16 + 8);
    row = row == 16 ? 2 : row + 1;
    pk::refresh_edit_window(ed);
    pk::poll_mouse(ed);
    benchmark::DoNotOptimize(m.text.codes.data());
  }
}
BENCHMARK(BM_RefreshAndPoll);

// The dearest poll of the undo history: one cell changed since the last
// poll, so each poll records a step, and the full history drops its oldest.
void BM_PollRecordingAStep(benchmark::State& state) {
  pk::Machine m;
  pk::WholeEditor ed(m);
  int i = 0;
  for (auto _ : state) {
    ed.sheet.edit_data[i % pk::kSheetCells] ^= 1;
    ++i;
    pk::poll_mouse(ed);
    benchmark::DoNotOptimize(ed.sheet.edit_data.data());
  }
}
BENCHMARK(BM_PollRecordingAStep);

void BM_PrintMenuBox(benchmark::State& state) {
  pk::Machine m;
  const std::string box = pk::menu_box();
  for (auto _ : state) {
    m.move_cursor(19, 0);
    m.print_text(box);
    benchmark::DoNotOptimize(m.text.codes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * box.size()));
}
BENCHMARK(BM_PrintMenuBox);

}  // namespace

PK_BENCHMARK_MAIN()

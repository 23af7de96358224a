// What a shift inside the layout view costs: the sheet moved and the image
// drawn again on the machine, then the terminal frame painted from planes
// that all changed (every braille cell's picture rebuilt), beside a frame in
// which only text changed.
#include <benchmark/benchmark.h>

#include "bench_args.h"
#include "colour/background.h"
#include "core/editor.h"
#include "editor/whole_editor.h"
#include "hosts/terminal/frame.h"
#include "tools/layout_view.h"
#include "tools/sheet_shift.h"

namespace {

// A sheet with something in every other cell, the grid and the image drawn.
struct Scene {
  Scene() : ed(m) {
    for (int i = 0; i < pk::kSheetCells; ++i)
      ed.sheet.edit_data[i] = static_cast<pk::TextCode>(i % 2 ? 'a' + i % 26 : ' ');
    pk::apply_background(ed);
    pk::draw_layout_image(ed);
  }
  pk::Machine m;
  pk::WholeEditor ed;
};

void BM_ShiftAndRedrawImage(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    pk::shift_left(s.ed);
    pk::draw_layout_image(s.ed);
    benchmark::DoNotOptimize(s.m.graphics.planes[0].data());
  }
}
BENCHMARK(BM_ShiftAndRedrawImage);

void BM_PaintAfterGraphicsChanged(benchmark::State& state) {
  Scene s;
  pk::term::FramePainter painter;
  pk::term::TermFrame frame{};
  for (auto _ : state) {
    pk::draw_layout_image(s.ed);  // the generation moves: the pictures are rebuilt
    benchmark::DoNotOptimize(painter.paint(s.m, frame));
  }
}
BENCHMARK(BM_PaintAfterGraphicsChanged);

void BM_PaintAfterTextChanged(benchmark::State& state) {
  Scene s;
  pk::term::FramePainter painter;
  pk::term::TermFrame frame{};
  painter.paint(s.m, frame);
  uint16_t code = 'a';
  for (auto _ : state) {
    s.m.set_text_code(5 * 80 + 10, code = code == 'z' ? 'a' : code + 1);
    benchmark::DoNotOptimize(painter.paint(s.m, frame));
  }
}
BENCHMARK(BM_PaintAfterTextChanged);

}  // namespace

PK_BENCHMARK_MAIN()

// One pass of a left-only drag with a map piece: the window redrawn from the
// sheet and the piece drawn over it at the pointer.
//
//   PreviewWork   the pass's drawing alone (refresh_edit_window and
//                 draw_piece_on_screen), for the smallest and largest pieces;
//   DragPass      a whole pass on the headless host: the pointer moves one
//                 cell, the editor's poll sees it, redraws and polls again.
//
// DragPass also reports cells_changed: the text-screen cells a pass really
// changes (the old preview's cells back to the sheet, the new preview's
// cells), which is what a host that sends only changes has to send.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>

#include "core/editor.h"
#include "core/startup.h"
#include "hosts/common/host_setup.h"
#include "hosts/headless/headless_host.h"
#include "stamping/part_state.h"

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
  const PartSpec& spec = part_spec(static_cast<Piece>(state.range(0)));
  int step = 0;
  for (auto _ : state) {
    ed.mouse.cell = {static_cast<uint8_t>(10 + step % 2), static_cast<uint8_t>(5 + step % 2)};
    ++step;
    draw_piece_on_screen(ed, spec);
    benchmark::DoNotOptimize(pc.text.codes.data());
  }
  state.SetLabel(std::to_string(spec.height) + "x" + std::to_string(spec.width));
}
BENCHMARK(PreviewWork)
    ->Arg(static_cast<int>(Piece::SmallHorizontal))
    ->Arg(static_cast<int>(Piece::LargeRightDiagonal))
    ->Arg(static_cast<int>(Piece::LargeCrossing));

int cell_x(int col) { return col * 8 + 4; }
int cell_y(int row) { return row * 16 + 8; }

// An editor on the headless host with the small house tool in a drag.
class DragSession {
 public:
  DragSession() : ed(pc) {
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
    click(20, 64);  // 小さな家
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

void DragPass(benchmark::State& state) {
  DragSession s;
  int step = 0;
  for (auto _ : state) {
    ++step;
    s.move(5 + step % 2, 10 + step % 2);
  }
  // What one pass changes on the screen, measured outside the timing.
  int changed = 0;
  constexpr int kSample = 16;
  for (int i = 0; i < kSample; ++i) {
    const auto before = s.pc.text.codes;
    ++step;
    s.move(5 + step % 2, 10 + step % 2);
    for (int c = 0; c < kScreenCells; ++c) changed += before[c] != s.pc.text.codes[c];
  }
  state.counters["cells_changed"] = static_cast<double>(changed) / kSample;
  if (!s.host.failure().empty()) state.SkipWithError(s.host.failure().c_str());
}
BENCHMARK(DragPass);

}  // namespace
}  // namespace pk

BENCHMARK_MAIN();

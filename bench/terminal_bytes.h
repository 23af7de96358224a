// What the terminal benchmarks share: an editor on the headless host, the
// terminal host's drawing path with a terminal that shows what it was
// sent, and what a change of the screen costs sent the plain way.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/editor.h"
#include "core/sheet.h"
#include "core/startup.h"
#include "editor/whole_editor.h"
#include "hosts/common/host_setup.h"
#include "hosts/headless/headless_host.h"
#include "hosts/terminal/frame.h"
#include "hosts/terminal/renderer.h"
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

namespace pk::bench {

// A sheet with something on every cell, so that every refresh copies text.
inline void fill_sheet(Editor& ed) {
  for (int i = 0; i < kSheetCells; ++i) ed.sheet.edit_data[i] = static_cast<TextCode>('a' + i % 26);
}

inline int cell_x(int col) { return col * 8 + 4; }
inline int cell_y(int row) { return row * 16 + 8; }

// An editor on the headless host, started on a sheet with something in
// every cell and driven with moves and button changes.
class BenchSession {
 public:
  BenchSession() : ed(pc) {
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
    refresh_edit_window(ed);
  }
  ~BenchSession() {
    host.stop();
    std::error_code ignored;
    if (home != "/tmp") std::filesystem::remove_all(home, ignored);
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
  void click(int row, int col, int b = 0) {
    move(row, col);
    button(b, true);
    button(b, false);
  }

  Machine pc;
  WholeEditor ed;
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
        if (!tty.at(r, c).looks_like(other.tty.at(r, c))) return r;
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

inline int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// ESC [ row ; col H, the column left out at the margin.
inline int cursor_position_bytes(int row, int col) {
  return 3 + digits(row + 1) + (col ? 1 + digits(col + 1) : 0);
}

// The colour escape that takes the pen from one cell's colours to the
// next's; a blank shows no foreground, so only its background counts.
inline int pen_change_bytes(const term::TermCell& from, const term::TermCell& to) {
  const bool fg = to.fg != from.fg && !to.is_blank();
  const bool bg = to.bg != from.bg;
  const bool blink = (to.flags & term::kBlink) != (from.flags & term::kBlink);
  if (!fg && !bg && !blink) return 0;
  int params = 0, bytes = 3;                                        // ESC [ ... m
  if (fg) bytes += 5 + digits(term::nearest_256(to.fg)), ++params;  // 38;5;N
  if (bg) bytes += 5 + digits(term::nearest_256(to.bg)), ++params;  // 48;5;N
  if (blink) bytes += to.flags & term::kBlink ? 1 : 2, ++params;    // 5 or 25
  return bytes + params - 1;
}

// What going from `before` to `after` costs sent the plain way: per
// horizontal run of changed cells one cursor position and the cells'
// UTF-8, with a colour change wherever the next cell's pen differs. A
// yardstick, not a bound: a renderer that knows the cursor already stands
// at the run (the next cell of a stroke along a row), or that bridges a
// short gap by rewriting it, sends less.
inline int plain_bytes(const term::TermFrame& before, const term::TermFrame& after) {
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

// What passes cost the terminal, sampled outside the timing: the
// text-screen cells each changes, the bytes the renderer sends for it,
// what those changes cost the plain way, and the painter and renderer's
// time.
class PassSample {
 public:
  // Brings the terminal up to the screen, as it would already show it.
  explicit PassSample(const Machine& m) : pc(m) { catch_up(); }
  // Sends what changed since, unmeasured.
  void catch_up() {
    view.draw(pc);
    view.show();
  }
  // Runs one pass and measures what it sends.
  void add(const std::function<void()>& pass) {
    const auto before = pc.text.codes;
    const term::TermFrame shown = view.frame;
    pass();
    for (int cell = 0; cell < kScreenCells; ++cell) changed += before[cell] != pc.text.codes[cell];
    const auto t0 = std::chrono::steady_clock::now();
    sent += static_cast<double>(view.draw(pc));
    render += std::chrono::steady_clock::now() - t0;
    plain += plain_bytes(shown, view.frame);
    view.show();
    ++passes;
    if (wrong < 0) {
      TerminalView fresh;
      fresh.draw(pc);
      fresh.show();
      wrong = view.wrong_row(fresh);
    }
  }
  // The counters of one pass on average; an error when the terminal came to
  // show something else than one repainted from scratch.
  void report(benchmark::State& state) const {
    const double n = passes ? passes : 1;
    state.counters["cells_changed"] = changed / n;
    state.counters["bytes_sent"] = sent / n;
    state.counters["plain_bytes"] = plain / n;
    state.counters["ratio"] = plain > 0 ? sent / plain : 0;
    state.counters["render_ns"] = static_cast<double>(render.count()) / n;
    if (wrong >= 0) {
      const std::string row = std::to_string(wrong);
      state.SkipWithError(
          ("after a pass the terminal's row " + row + " is not as repainted").c_str());
    }
  }

 private:
  const Machine& pc;
  TerminalView view;
  int passes = 0, wrong = -1;
  double changed = 0, sent = 0, plain = 0;
  std::chrono::nanoseconds render{0};
};

}  // namespace pk::bench

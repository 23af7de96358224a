// The compositor as the hand feels it, in one run: a full compose of the
// start-up screen with a map and the ruled grid, drawn into a window
// surface at scale 4 (2560 x 1600), against a frame at 60 Hz (goal: within
// one frame, 16.7 ms), and a one-cell change against a full compose (goal:
// at most 1 %). Then the idle CPU of the real
// plotkit --window on an Xvfb of its own over 10 s (--idle-seconds=N, 0 to
// skip): at the start screen, and in a line input on the sheet whose cursor
// blinks, so the window draws about twice a second, at the first size and
// at twice that (goal: 0.3 % or less; while every blink drew the whole
// window again through a renderer it was 0.7 % and 1.6 % here). The X
// server's share is shown beside it: what the window hands it to draw.
// Each case runs five times; the ratios use the fastest CPU time.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_args.h"
#include "colour/background.h"
#include "core/editor.h"
#include "core/startup.h"
#include "e2e/x_session.h"
#include "editor/whole_editor.h"
#include "hosts/common/compositor.h"
#include "hosts/window/window_canvas.h"
#include "hosts/headless/headless_host.h"
#include "platform/sjis.h"

namespace {

std::map<std::string, double> g_ns;

// The start-up screen over the default background and grid, with a map's
// worth of full-width and half-width text in the edit window.
void make_screen(pk::Machine& m) {
  {
    pk::WholeEditor ed(m);
    pk::HeadlessHost host;
    host.start(m, [&] { return pk::run_plotkit(ed); });
    host.stop();
    m.attach(nullptr);
    for (int row = 2; row <= 16; ++row) {
      m.move_cursor(row, 0);
      m.print_text(pk::sjis(row % 2 ? "駅前通り　交差点　---+---|  |  +--+  ABC 地図の例です"
                                    : "||  ||  ====  大きな家  普通の家  小さな家  ----"));
    }
  }
}

// A whole window's worth: every cell composed again and scaled into a
// surface of the largest common window.
void bm_full_compose_scale_4(benchmark::State& state) {
  constexpr int kScale = 4;
  pk::Compositor c;
  pk::Machine m;
  make_screen(m);
  c.compose(m, true);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640 * kScale, 400 * kScale, 32,
                                                        SDL_PIXELFORMAT_RGB888);
  pk::win::WindowCanvas canvas;
  const pk::win::ScreenFit fit{kScale, 0, 0};
  for (auto _ : state) {
    c.invalidate();
    benchmark::DoNotOptimize(c.compose(m, true));
    canvas.draw_all(surface, c.image(), fit);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(surface);
}

void bm_full_compose(benchmark::State& state) {
  pk::Compositor c;
  pk::Machine m;
  make_screen(m);
  c.compose(m, true);  // the glyphs looked up once, as a running window has them
  for (auto _ : state) {
    c.invalidate();
    benchmark::DoNotOptimize(c.compose(m, true));
  }
}

void bm_one_cell(benchmark::State& state) {
  pk::Compositor c;
  pk::Machine m;
  make_screen(m);
  c.compose(m, true);
  const int cell = 8 * 80 + 40;
  int i = 0;
  for (auto _ : state) {
    m.set_text_code(cell, (i++ & 1) ? 'A' : 'B');
    benchmark::DoNotOptimize(c.compose(m, true));
  }
  state.counters["cells_drawn"] = c.cells_drawn();
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The fastest of the repetitions in CPU time: the figure least moved by
    // other work on the machine.
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      const std::string name = r.run_name.function_name;
      const double ns = r.GetAdjustedCPUTime();
      if (!g_ns.count(name) || ns < g_ns[name]) g_ns[name] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// The CPU time of every thread of `pid` so far, in nanoseconds (the
// scheduler's own count: the clock ticks of /proc/PID/stat are 10 ms, a
// tenth of the goal over 10 s); -1 once it has ended.
int64_t cpu_ns(pid_t pid) {
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  int64_t total = 0;
  bool any = false;
  for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const size_t paren = line.rfind(')');
    if (paren != std::string::npos && paren + 2 < line.size() &&
        (line[paren + 2] == 'Z' || line[paren + 2] == 'X'))
      return -1;
    std::ifstream sched(task.path() / "schedstat");
    int64_t ns = 0;
    if (sched >> ns) {
      total += ns;
      any = true;
    }
  }
  return any ? total : -1;
}

struct IdleCpu {
  double plotkit_percent = 0, server_percent = 0;
};

// The CPU of plotkit --window and of its X server over `seconds` once
// `scene` (the user's actions after the first frame) has been played and
// drawn; nothing is held, only the blink may draw. Empty when it could not
// be measured, with `why` saying so.
std::optional<IdleCpu> idle_window_cpu(int seconds, const std::string& screen,
                                       const std::function<void(pk::e2e::PlotkitWindow&)>& scene,
                                       std::string* why) {
  if (!pk::e2e::x_tools_available()) {
    *why = "Xvfb, xdotool or ImageMagick is missing";
    return std::nullopt;
  }
  pk::e2e::XServer server(screen);
  if (!server.ok()) {
    *why = "Xvfb did not start";
    return std::nullopt;
  }
  pk::e2e::PlotkitWindow w(server);
  if (!w.start()) {
    *why = "plotkit --window did not open a window (build the plotkit target too)";
    return std::nullopt;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the first frames
  scene(w);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // what the scene drew
  const int64_t before = cpu_ns(w.pid()), server_before = cpu_ns(server.pid());
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const int64_t after = cpu_ns(w.pid()), server_after = cpu_ns(server.pid());
  if (before < 0 || after < 0 || server_before < 0 || server_after < 0) {
    *why = "plotkit --window did not keep running";
    return std::nullopt;
  }
  const auto percent = [&](int64_t ns) { return 100.0 * static_cast<double>(ns) / 1e9 / seconds; };
  return IdleCpu{percent(after - before), percent(server_after - server_before)};
}

}  // namespace

int main(int argc, char** argv) {
  pk::bench::BenchArgs parsed = pk::bench::take_bench_args(argc, argv);
  const int idle_seconds = parsed.idle_seconds;
  std::vector<char*>& args = parsed.rest;
  std::string repetitions = "--benchmark_repetitions=5";
  args.push_back(repetitions.data());
  int bench_argc = static_cast<int>(args.size());
  benchmark::RegisterBenchmark("compositor/full_compose_scale_4", bm_full_compose_scale_4);
  benchmark::RegisterBenchmark("compositor/full_compose", bm_full_compose);
  benchmark::RegisterBenchmark("compositor/one_cell_change", bm_one_cell);
  benchmark::Initialize(&bench_argc, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double scaled = g_ns["compositor/full_compose_scale_4"],
               full = g_ns["compositor/full_compose"], one = g_ns["compositor/one_cell_change"];
  if (scaled > 0 && full > 0 && one > 0) {
    constexpr double kFrameNs = 1e9 / 60;
    std::printf("\nfull compose at scale 4: %.2f ms, %.0f %% of a frame at 60 Hz (goal: within one)\n",
                scaled / 1e6, 100 * scaled / kFrameNs);
    std::printf("one-cell change / full compose: %.2f %% (goal at most 1 %%)\n", 100 * one / full);
  }
  int status = 0;
  if (idle_seconds > 0) {
    // The window opens at the largest whole factor the screen has room for.
    const auto line_input = [](int scale) {
      return [scale](pk::e2e::PlotkitWindow& w) {
        // A click on the sheet with no tool running opens its line input.
        w.click(scale * (4 * 8 + 4), scale * (3 * 16 + 8));
        w.move(scale * 320, scale * 100);
      };
    };
    const struct {
      const char* what;
      const char* screen;
      std::function<void(pk::e2e::PlotkitWindow&)> scene;
    } scenes[] = {
        {"at the start screen", "1024x768x24", [](pk::e2e::PlotkitWindow& w) { w.move(320, 100); }},
        {"in a line input with its blinking cursor", "1024x768x24", line_input(1)},
        {"the same, the window at twice the size", "1600x1000x24", line_input(2)},
    };
    std::printf("\nidle plotkit --window on Xvfb over %d s (goal: 0.3 %% or less)\n", idle_seconds);
    for (const auto& s : scenes) {
      std::string why;
      const std::optional<IdleCpu> cpu = idle_window_cpu(idle_seconds, s.screen, s.scene, &why);
      if (!cpu) {
        std::printf("  %s: not measured: %s\n", s.what, why.c_str());
        // Missing tools are this machine's; a window that fails is a fault.
        if (pk::e2e::x_tools_available()) status = 1;
        continue;
      }
      std::printf("  %s: %.2f %% CPU (the X server %.2f %%)\n", s.what, cpu->plotkit_percent,
                  cpu->server_percent);
    }
  }
  benchmark::Shutdown();
  return status;
}

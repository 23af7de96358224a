// The compositor against a plain copy of the 640 x 400 frame, in one run: a
// full compose of the start-up screen with a map and the ruled grid, and a
// one-cell change (goals: a full compose at most 4 x the copy, a one-cell
// change at most 1 % of a full compose). Then the idle CPU of the real
// plotkit --window on an Xvfb of its own over 10 s (--idle-seconds=N, 0 to
// skip). Each case runs five times; the ratios use the fastest CPU time.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench_args.h"
#include "colour/background.h"
#include "core/editor.h"
#include "core/startup.h"
#include "e2e/x_session.h"
#include "hosts/common/compositor.h"
#include "hosts/headless/headless_host.h"
#include "platform/sjis.h"

namespace {

std::map<std::string, double> g_ns;

// The start-up screen over the default background and grid, with a map's
// worth of full-width and half-width text in the edit window.
void make_screen(pk::Machine& m) {
  {
    pk::Editor ed(m);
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

void bm_copy(benchmark::State& state) {
  std::vector<uint32_t> from(640 * 400, 0x123456), to(640 * 400);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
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

long cpu_ticks(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
  FILE* f = std::fopen(path, "r");
  if (!f) return -1;
  char buf[1024] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = 0;
  const char* p = std::strrchr(buf, ')');
  char st = '?';
  long utime = 0, stime = 0;
  if (p)
    std::sscanf(p + 2, "%c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &st, &utime, &stime);
  return st == 'Z' || st == 'X' ? -1 : utime + stime;
}

double idle_window_cpu_percent(int seconds) {
  if (!pk::e2e::x_tools_available()) return -2;
  pk::e2e::XServer server;
  if (!server.ok()) return -2;
  pk::e2e::PlotkitWindow w(server);
  if (!w.start()) return -1;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the first frames
  const long before = cpu_ticks(w.pid());
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const long after = cpu_ticks(w.pid());
  if (before < 0 || after < 0) return -1;
  return 100.0 * static_cast<double>(after - before) / static_cast<double>(::sysconf(_SC_CLK_TCK)) /
         seconds;
}

}  // namespace

int main(int argc, char** argv) {
  pk::bench::BenchArgs parsed = pk::bench::take_bench_args(argc, argv);
  const int idle_seconds = parsed.idle_seconds;
  std::vector<char*>& args = parsed.rest;
  std::string repetitions = "--benchmark_repetitions=5";
  args.push_back(repetitions.data());
  int bench_argc = static_cast<int>(args.size());
  benchmark::RegisterBenchmark("compositor/copy_frame", bm_copy);
  benchmark::RegisterBenchmark("compositor/full_compose", bm_full_compose);
  benchmark::RegisterBenchmark("compositor/one_cell_change", bm_one_cell);
  benchmark::Initialize(&bench_argc, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double copy = g_ns["compositor/copy_frame"], full = g_ns["compositor/full_compose"],
               one = g_ns["compositor/one_cell_change"];
  if (copy > 0 && full > 0 && one > 0) {
    std::printf("\nfull compose / frame copy: %.2f (goal at most 4)\n", full / copy);
    std::printf("one-cell change / full compose: %.2f %% (goal at most 1 %%)\n", 100 * one / full);
  }
  if (idle_seconds > 0) {
    const double cpu = idle_window_cpu_percent(idle_seconds);
    if (cpu == -2) {
      std::printf("\nidle CPU not measured: Xvfb, xdotool or ImageMagick is missing\n");
    } else if (cpu < 0) {
      std::printf(
          "\nidle CPU not measured: plotkit --window did not keep running (build the "
          "plotkit target too)\n");
      return 1;
    } else {
      std::printf("\nidle plotkit --window on Xvfb: %.2f %% CPU over %d s\n", cpu, idle_seconds);
    }
  }
  benchmark::Shutdown();
  return 0;
}

// How soon the first frame shows: the real plotkit started in a
// pseudo-terminal, against an ncursesw program (ncurses_frame.cpp) that
// paints the same 25 rows in colour, with keypad and mouse set up, in the
// same pseudo-terminal. This program plays the terminal: it answers the
// queries a terminal answers (device attributes, the cursor position,
// DECRQM), at once and then 50 ms late (--answer-delay-ms=N for one delay
// of its own), and notes when the menu's last label arrives. Reported: the
// median over --runs=N starts of each, and their ratio (goal: 1.0 at
// most); beside it the processor time each start took until it was
// stopped, which a machine busy with other work sways less than the wall
// clock.
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pty_terminal.h"

namespace {

using pk::bench::PtyProgram;

// The label the editor draws last in its menu, and where.
constexpr const char* kLastLabel = "終　了";

// One start of `argv` in a fresh 80 x 25 pseudo-terminal; the time until
// the last label arrived, or -1.
struct Start {
  double first_byte_ms = -1;  // the program is loaded and writes
  double frame_ms = -1;       // the last label has arrived
  double cpu_ms = -1;         // user and system time until it was stopped there
};

Start first_frame(const std::vector<std::string>& argv, const std::string& home,
                  double answer_delay_ms, bool trace = false) {
  PtyProgram p(argv, home, answer_delay_ms);
  if (!p.running()) return {};
  Start s;
  const double start = p.started_ms();
  while (s.frame_ms < 0 && pk::bench::now_ms() - start < 5000) {
    const long n = p.read_some(100);
    if (n < 0) break;
    if (n == 0) continue;
    if (trace) std::printf("  %7.2f ms: %ld bytes\n", pk::bench::now_ms() - start, n);
    if (s.first_byte_ms < 0) s.first_byte_ms = pk::bench::now_ms() - start;
    if (p.seen().find(kLastLabel) != std::string::npos) s.frame_ms = pk::bench::now_ms() - start;
  }
  s.cpu_ms = p.stop();
  return s;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 21;
  bool trace = false;  // --trace: when each read of the first start arrived
  // --answer-delay-ms=N: the terminal answers N ms late, as over a remote
  // link; without it, runs with answers at once and 50 ms late are taken.
  std::vector<double> delays = {0, 50};
  // Options of the other benchmarks (--idle-seconds, Google Benchmark's)
  // are taken and ignored.
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
    if (std::strcmp(argv[i], "--trace") == 0) trace = true;
    if (std::strncmp(argv[i], "--answer-delay-ms=", 18) == 0)
      delays = {std::max(0.0, std::atof(argv[i] + 18))};
  }
  const std::string plotkit = pk::bench::built_program("plotkit", true);
  const std::string ncurses = pk::bench::built_program("ncurses_frame");
  const auto home = pk::bench::bench_home("first");

  bool shown = true;
  for (const double delay : delays) {
    std::vector<double> ours, theirs, ours_loaded, theirs_loaded, ours_cpu, theirs_cpu;
    for (int i = 0; i < runs && shown; ++i) {
      // Taken in turns, so that a busy moment of the machine falls on both.
      const Start t = first_frame({ncurses}, home.string(), delay);
      const Start o = first_frame({plotkit}, home.string(), delay, trace && i == 0);
      shown = t.frame_ms >= 0 && o.frame_ms >= 0;
      theirs.push_back(t.frame_ms);
      ours.push_back(o.frame_ms);
      theirs_loaded.push_back(t.first_byte_ms);
      ours_loaded.push_back(o.first_byte_ms);
      theirs_cpu.push_back(t.cpu_ms);
      ours_cpu.push_back(o.cpu_ms);
    }
    if (!shown) break;
    const double a = median(ours), b = median(theirs);
    std::printf("first frame in a pseudo-terminal, the terminal answering %.0f ms late,\n"
                "median of %d starts:\n",
                delay, runs);
    const double ca = median(ours_cpu), cb = median(theirs_cpu);
    std::printf("  %-9s %9s %12s %12s\n", "", "frame", "first byte", "cpu");
    std::printf("  %-9s %6.2f ms %9.2f ms %9.2f ms\n", "plotkit", a, median(ours_loaded), ca);
    std::printf("  %-9s %6.2f ms %9.2f ms %9.2f ms\n", "ncursesw", b, median(theirs_loaded), cb);
    std::printf("  ratio %.2f, cpu %.2f (goal: 1.0 at most)\n", a / b, ca / cb);
  }
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  if (!shown) {
    std::printf("first frame not seen (build the plotkit and ncurses_frame targets too)\n");
    return 1;
  }
  return 0;
}

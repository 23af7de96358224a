// The command line of a benchmark: scripts/bench passes its options to
// every one, so each takes what is its own and lets the rest go by. Takes
// out --idle-seconds=N and leaves Google Benchmark its own options.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

namespace pk::bench {

struct BenchArgs {
  int idle_seconds = 10;    // 0 skips the idle measurement
  std::vector<char*> rest;  // argv without --idle-seconds, for benchmark::Initialize
};

inline BenchArgs take_bench_args(int argc, char** argv) {
  BenchArgs a;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--idle-seconds=", 15) == 0) {
      a.idle_seconds = std::atoi(argv[i] + 15);
    } else if (i == 0 || std::strncmp(argv[i], "--benchmark_", 12) == 0) {
      a.rest.push_back(argv[i]);
    }
  }
  return a;
}

}  // namespace pk::bench

// BENCHMARK_MAIN() for a benchmark run among the others by scripts/bench.
#define PK_BENCHMARK_MAIN()                                             \
  int main(int argc, char** argv) {                                     \
    pk::bench::BenchArgs args = pk::bench::take_bench_args(argc, argv); \
    int bench_argc = static_cast<int>(args.rest.size());                \
    benchmark::Initialize(&bench_argc, args.rest.data());               \
    benchmark::RunSpecifiedBenchmarks();                                \
    benchmark::Shutdown();                                              \
    return 0;                                                           \
  }

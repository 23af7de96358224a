// The command line of a benchmark that also measures idle CPU: takes out
// --idle-seconds=N and leaves the rest for Google Benchmark.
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
    } else {
      a.rest.push_back(argv[i]);
    }
  }
  return a;
}

}  // namespace pk::bench

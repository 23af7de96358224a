// 登録's write of the parts library at 1, 1,000 and 20,000 records: the
// library re-read under its lock and written whole through the safe writer,
// one record at a time. Besides the time, each run reports
//   library_bytes    the library's size before the add;
//   peak_heap_bytes  the most heap the add held at once above what was held
//                    before it (every operator new of the process counted);
//   peak_records     peak_heap_bytes in records of 2,404 bytes (the goal:
//                    near one record however large the library, where a
//                    write of the whole library held it twice);
//   peak_rss_growth_bytes  how far the resident set rose above where it
//                    stood during one add, in whole pages.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "bench_args.h"
#include "files/parts_file.h"
#include "platform/dos_files.h"

namespace {

std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};

void note_allocation(void* p) {
  if (!p) return;
  const size_t now = g_live.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

void* counted_new(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  note_allocation(p);
  return p;
}

void counted_delete(void* p) {
  if (!p) return;
  g_live.fetch_sub(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void* operator new(size_t size) { return counted_new(size); }
void* operator new[](size_t size) { return counted_new(size); }
void operator delete(void* p) noexcept { counted_delete(p); }
void operator delete[](void* p) noexcept { counted_delete(p); }
void operator delete(void* p, size_t) noexcept { counted_delete(p); }
void operator delete[](void* p, size_t) noexcept { counted_delete(p); }

namespace {

namespace fs = std::filesystem;

// A program directory of its own with a library of `records` records.
struct Library {
  explicit Library(int records) {
    std::string tmpl = (fs::temp_directory_path() / "plotkit-parts-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    files.map_drive('P', dir);
    files.set_backup_dir(dir + "/backup");
    std::ofstream out(dir + "/plotkit.prt", std::ios::binary);
    pk::PartImage image{};
    for (int i = 0; i < records; ++i) {
      image[0] = static_cast<uint8_t>(i);
      image[1] = static_cast<uint8_t>(i >> 8);
      out.write(reinterpret_cast<const char*>(image.data()), image.size());
    }
    bytes = static_cast<size_t>(records) * pk::kPartRecordBytes;
  }
  ~Library() { fs::remove_all(dir); }
  std::string dir;
  size_t bytes = 0;
  pk::DosFiles files;
};

// A line of /proc/self/status such as "VmHWM:  1234 kB", in KiB.
long resident_kib(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return 0;
}

void bm_add_part(benchmark::State& state) {
  Library library(static_cast<int>(state.range(0)));
  pk::PartsFile parts(library.files, "P:\\plotkit.prt");
  pk::PartImage image{};
  image[0] = 0xFF;
  size_t peak = 0;
  for (auto _ : state) {
    const size_t before = g_live.load();
    g_peak.store(before);
    if (parts.add(image) != 0) state.SkipWithError("the add failed");
    peak = std::max(peak, g_peak.load() - before);
    state.PauseTiming();
    fs::resize_file(library.dir + "/plotkit.prt", library.bytes);  // back to N records
    state.ResumeTiming();
  }
  // Once more outside the timing, for what the process held at its peak in
  // all (the C library's own buffers too): the resident set's high-water
  // mark, set back to the resident set just before.
  const long rss_before = resident_kib("VmRSS:");
  {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
  }
  if (parts.add(image) != 0) state.SkipWithError("the add failed");
  const long rss_growth = std::max(0L, resident_kib("VmHWM:") - rss_before);
  state.counters["library_bytes"] = static_cast<double>(library.bytes);
  state.counters["peak_rss_growth_bytes"] = static_cast<double>(rss_growth) * 1024;
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.counters["peak_records"] = static_cast<double>(peak) / pk::kPartRecordBytes;
}
BENCHMARK(bm_add_part)->Name("parts_library/add")->Arg(1)->Arg(1000)->Arg(20000)->Unit(
    benchmark::kMillisecond);

}  // namespace

PK_BENCHMARK_MAIN()

// How soon the first frame shows: the real plotkit started in a
// pseudo-terminal, against a minimal ncursesw program (ncurses_frame.cpp)
// that paints a frame of the same labels in the same pseudo-terminal. This program plays the
// terminal: it answers the queries a terminal answers (device attributes,
// the cursor position, DECRQM) at once and notes when the menu's last
// label arrives. Reported: the median over --runs=N starts of each, and
// their ratio (goal: within 1.2); beside it the processor time each start
// took until it was stopped, which a machine busy with other work sways
// less than the wall clock.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The label the editor draws last in its menu, and where.
constexpr const char* kLastLabel = "終　了";

double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// What a fast xterm answers to the queries in `seen` from `*scanned` on,
// each query once, as soon as it is whole; `*scanned` moves past them.
std::string answers(const std::string& seen, size_t* scanned) {
  static constexpr std::string_view kQueries[] = {"\x1b[c", "\x1b[6n", "\x1b[?1006$p",
                                                  "\x1b[?1000$p"};
  std::string reply;
  for (;;) {
    const size_t at = seen.find('\x1b', *scanned);
    if (at == std::string::npos) {
      *scanned = seen.size();
      return reply;
    }
    const std::string_view rest = std::string_view(seen).substr(at);
    bool matched = false, partial = false;
    for (std::string_view q : kQueries) {
      if (rest.substr(0, q.size()) == q) {
        matched = true;
        *scanned = at + q.size();
        if (q == "\x1b[c") reply += "\x1b[?62;22c";
        if (q == "\x1b[6n") reply += "\x1b[1;2R";
        if (q == "\x1b[?1000$p") reply += "\x1b[?1000;1$y";
        if (q == "\x1b[?1006$p") {
          // Set once the program has turned it on before asking, as xterm says.
          const size_t on = std::string_view(seen).substr(0, at).rfind("\x1b[?1006h");
          const size_t off = std::string_view(seen).substr(0, at).rfind("\x1b[?1006l");
          const bool set = on != std::string::npos && (off == std::string::npos || off < on);
          reply += set ? "\x1b[?1006;1$y" : "\x1b[?1006;2$y";
        }
        break;
      }
      partial = partial || (rest.size() < q.size() && q.substr(0, rest.size()) == rest);
    }
    if (matched) continue;
    if (partial) {  // the rest of it comes with the next read
      *scanned = at;
      return reply;
    }
    *scanned = at + 1;
  }
}

// One start of `argv` in a fresh 80 x 25 pseudo-terminal; the time until
// the last label arrived, or -1.
struct Start {
  double first_byte_ms = -1;  // the program is loaded and writes
  double frame_ms = -1;       // the last label has arrived
  double cpu_ms = -1;         // user and system time until it was stopped there
};

Start first_frame(const std::vector<std::string>& argv, const std::string& home,
                  bool trace = false) {
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  int master = -1;
  const double start = now_ms();
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return {};
  if (pid == 0) {
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("PLOTKIT_HOME", home.c_str(), 1);
    ::unsetenv("COLORTERM");
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  std::string seen;
  size_t scanned = 0;
  double shown = -1, first_byte = -1;
  while (shown < 0 && now_ms() - start < 5000) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[8192];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
    if (trace) std::printf("  %7.2f ms: %zd bytes\n", now_ms() - start, n);
    if (first_byte < 0) first_byte = now_ms() - start;
    const std::string reply = answers(seen, &scanned);
    if (!reply.empty()) [[maybe_unused]]
      ssize_t w = ::write(master, reply.data(), reply.size());
    if (seen.find(kLastLabel) != std::string::npos) shown = now_ms() - start;
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  ::close(master);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return {first_byte, shown, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 21;
  bool trace = false;  // --trace: when each read of the first start arrived
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
    if (std::strcmp(argv[i], "--trace") == 0) trace = true;
  }
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::string plotkit = (self.parent_path().parent_path() / "plotkit").string();
  const std::string ncurses = (self.parent_path() / "ncurses_frame").string();
  const auto home =
      std::filesystem::temp_directory_path() / ("plotkit_first_" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);

  std::vector<double> ours, theirs, ours_loaded, theirs_loaded, ours_cpu, theirs_cpu;
  for (int i = 0; i < runs; ++i) {
    // Taken in turns, so that a busy moment of the machine falls on both.
    const Start t = first_frame({ncurses}, home.string());
    const Start o = first_frame({plotkit}, home.string(), trace && i == 0);
    if (t.frame_ms < 0 || o.frame_ms < 0) {
      std::printf("first frame not seen (build the plotkit and ncurses_frame targets too)\n");
      return 1;
    }
    theirs.push_back(t.frame_ms);
    ours.push_back(o.frame_ms);
    theirs_loaded.push_back(t.first_byte_ms);
    ours_loaded.push_back(o.first_byte_ms);
    theirs_cpu.push_back(t.cpu_ms);
    ours_cpu.push_back(o.cpu_ms);
  }
  std::filesystem::remove_all(home, ec);
  const double a = median(ours), b = median(theirs);
  std::printf("first frame in a pseudo-terminal, median of %d starts:\n", runs);
  const double ca = median(ours_cpu), cb = median(theirs_cpu);
  std::printf("  %-9s %9s %12s %12s\n", "", "frame", "first byte", "cpu");
  std::printf("  %-9s %6.2f ms %9.2f ms %9.2f ms\n", "plotkit", a, median(ours_loaded), ca);
  std::printf("  %-9s %6.2f ms %9.2f ms %9.2f ms\n", "ncursesw", b, median(theirs_loaded), cb);
  std::printf("  ratio %.2f, cpu %.2f (goal: within 1.2)\n", a / b, ca / cb);
  return 0;
}

// A program in a pseudo-terminal of 80 x 25 cells, with this process
// playing a fast xterm: it answers the queries a terminal answers (device
// attributes, the cursor position, DECRQM), each once, as soon as it is
// whole, or after a set delay as a slower terminal or a remote link would.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pk::bench {

// A program built beside this benchmark (`plotkit` one folder up, a peer
// in the same folder).
inline std::string built_program(const char* name, bool one_up = false) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ((one_up ? self.parent_path().parent_path() : self.parent_path()) / name).string();
}

// A fresh program folder for the runs, named after the benchmark.
inline std::filesystem::path bench_home(const char* tag) {
  const auto home = std::filesystem::temp_directory_path() /
                    (std::string("plotkit_") + tag + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  return home;
}

inline double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// What a fast xterm answers to the queries in `seen` from `*scanned` on,
// each query once, as soon as it is whole; `*scanned` moves past them.
inline std::string terminal_answers(const std::string& seen, size_t* scanned) {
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

class PtyProgram {
 public:
  // Starts `argv` in a fresh pseudo-terminal with TERM=xterm-256color, a
  // UTF-8 locale and PLOTKIT_HOME=`home`; `answer_delay_ms` holds back
  // each answer to a query that long.
  PtyProgram(const std::vector<std::string>& argv, const std::string& home,
             double answer_delay_ms = 0)
      : answer_delay_ms_(answer_delay_ms) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    started_ms_ = now_ms();
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::setenv("PLOTKIT_HOME", home.c_str(), 1);
      ::unsetenv("COLORTERM");
      ::unsetenv("NO_COLOR");
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }
  ~PtyProgram() { stop(); }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool running() const { return pid_ > 0; }
  double started_ms() const { return started_ms_; }
  const std::string& seen() const { return seen_; }
  void forget_seen() {
    seen_.clear();
    scanned_ = 0;
  }

  // Reads what the program wrote within `timeout_ms` (answering queries on
  // the way); the number of bytes, 0 on a timeout, -1 once it is gone.
  long read_some(double timeout_ms) {
    send_due_answers();
    const double until = now_ms() + timeout_ms;
    for (;;) {
      double left = until - now_ms();
      if (!pending_.empty()) left = std::min(left, pending_at_ms_ - now_ms());
      pollfd p{master_, POLLIN, 0};
      const int ready = ::poll(&p, 1, left > 0 ? static_cast<int>(left + 0.999) : 0);
      send_due_answers();
      if (ready > 0) {
        char buf[16384];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return -1;
        seen_.append(buf, static_cast<size_t>(n));
        const std::string reply = terminal_answers(seen_, &scanned_);
        if (!reply.empty()) {
          if (pending_.empty()) pending_at_ms_ = now_ms() + answer_delay_ms_;
          pending_ += reply;
          send_due_answers();
        }
        return n;
      }
      if (now_ms() >= until) return 0;
    }
  }

  // Reads until `text` has arrived or `timeout_ms` passed; true if it came.
  bool wait_for(std::string_view text, double timeout_ms) {
    const double until = now_ms() + timeout_ms;
    while (seen_.find(text) == std::string::npos) {
      const double left = until - now_ms();
      if (left <= 0 || read_some(left) < 0) return seen_.find(text) != std::string::npos;
    }
    return true;
  }

  // Reads until nothing has come for `quiet_ms`.
  void drain(double quiet_ms) {
    while (read_some(quiet_ms) > 0) {
    }
  }

  void write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }

  // Kills the program; the processor time it took, in ms.
  double stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(pid_, &status, 0, &usage);
    ::close(master_);
    pid_ = -1;
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
  }

 private:
  void send_due_answers() {
    if (pending_.empty() || now_ms() < pending_at_ms_) return;
    write(pending_);
    pending_.clear();
  }

  pid_t pid_ = -1;
  int master_ = -1;
  double started_ms_ = 0;
  double answer_delay_ms_ = 0;
  std::string seen_, pending_;
  size_t scanned_ = 0;
  double pending_at_ms_ = 0;
};

}  // namespace pk::bench

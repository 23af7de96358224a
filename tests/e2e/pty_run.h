// The real plotkit in a bare pseudo-terminal, for what tmux would hide: the
// bytes it sends, its exit status, and a terminal whose answers the test
// chooses.
#pragma once

#include <poll.h>
#include <signal.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/tmux_session.h"

namespace pk::e2e {

struct PtyRun {
  std::string output;
  int status = -1;
};

// What the terminal side types after each read, given all output so far.
using PtyReply = std::function<std::string(const std::string& output)>;

// Runs plotkit with `args` on an 80 × 25 pseudo-terminal with its own
// program directory, no locale but what `env` sets, until it ends; one that
// is silent for 10 s, or still runs after 60 s, is killed (its status then
// says so). The kernel keeps the terminal's size in pixels as `width_px` x
// `height_px` (0 x 0 as most do not say).
inline PtyRun run_in_pty(const std::vector<std::pair<std::string, std::string>>& env,
                         const PtyReply& reply, const std::vector<std::string>& args = {},
                         int width_px = 0, int height_px = 0) {
  PtyRun run;
  static int counter = 0;
  const auto home = std::filesystem::temp_directory_path() /
                    ("plotkit_pty_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::filesystem::create_directories(home);
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  ws.ws_xpixel = static_cast<unsigned short>(width_px);
  ws.ws_ypixel = static_cast<unsigned short>(height_px);
  int master = -1;
  const std::string bin = plotkit_binary();
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    ::setenv("PLOTKIT_HOME", home.c_str(), 1);
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG", "COLORTERM"}) ::unsetenv(var);
    for (const auto& [var, value] : env) ::setenv(var.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(bin.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(bin.c_str(), argv.data());
    ::_exit(127);
  }
  char buf[4096];
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (pollfd p{master, POLLIN, 0};
       std::chrono::steady_clock::now() < end && ::poll(&p, 1, 10'000) > 0;) {
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;  // the program has ended
    run.output.append(buf, static_cast<size_t>(n));
    const std::string typed = reply(run.output);
    if (!typed.empty()) {
      [[maybe_unused]] ssize_t w = ::write(master, typed.data(), typed.size());
    }
  }
  // The terminal's end comes a moment before the program's.
  const auto grace = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (::waitpid(pid, &run.status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() >= grace) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &run.status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::close(master);
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return run;
}

// Types `keys` once `wait_for` has shown.
inline PtyReply type_after(std::string wait_for, std::string keys) {
  return [wait_for = std::move(wait_for), keys = std::move(keys),
          sent = false](const std::string& output) mutable {
    if (sent || wait_for.empty() || output.find(wait_for) == std::string::npos)
      return std::string();
    sent = true;
    return keys;
  };
}

}  // namespace pk::e2e

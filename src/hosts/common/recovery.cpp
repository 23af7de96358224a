#include "hosts/common/recovery.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <regex>

#include "hosts/common/ending_signals.h"
#include "platform/dos_files.h"
#include "platform/machine.h"

namespace pk {
namespace {

namespace fs = std::filesystem;

// ---- what a signal handler may use: fixed buffers, no locks ----

constexpr size_t kMaxMapBytes = 57 * 80 + 1;

struct SignalCopy {
  char bytes[kMaxMapBytes];
  size_t size;
  bool unsaved;
  char path[2048];
  char temp[2100];
  char live[2100];  // the run's lock file, which goes with the run
};

// Two copies, so that a handler always finds a whole one: the editor fills
// the one not in use and then switches.
SignalCopy g_copies[2];
volatile sig_atomic_t g_copy = -1;
struct sigaction g_before[NSIG];

void write_fully(int fd, const char* p, size_t n) {
  while (n) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// The same way as the safe writer: a new file beside the copy, flushed,
// renamed over it, with calls a handler may make.
void keep_copy_from_handler() {
  const int k = g_copy;
  if (k < 0) return;
  const SignalCopy& c = g_copies[k];
  if (!c.unsaved || c.size == 0) return;
  const int fd = ::open(c.temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  write_fully(fd, c.bytes, c.size);
  ::fsync(fd);
  ::close(fd);
  ::rename(c.temp, c.path);
}

void on_signal(int sig) {
  const int saved_errno = errno;
  keep_copy_from_handler();
  // The run ends: its lock file has nothing left to say.
  if (const int k = g_copy; k >= 0 && g_copies[k].live[0]) ::unlink(g_copies[k].live);
  // Then what the signal did before: the terminal given back, the end.
  ::sigaction(sig, &g_before[sig], nullptr);
  ::raise(sig);
  errno = saved_errno;
}

void copy_text(char* to, size_t room, const std::string& from) {
  const size_t n = std::min(room - 1, from.size());
  std::memcpy(to, from.data(), n);
  to[n] = '\0';
}

// The base of a map's name as a file name part: ASCII letters, digits, '-'
// and '_' only, so the copy's name needs no quoting in a shell.
std::string base_of(const std::string& map_name) {
  std::string base = map_name;
  const size_t cut = base.find_last_of("\\/:");
  if (cut != std::string::npos) base.erase(0, cut + 1);
  if (const size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) base.erase(dot);
  for (char& ch : base)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '_') ch = '_';
  if (base.size() > 24) base.resize(24);
  return base.empty() ? "untitled" : base;
}

// Each run holds a lock on ".STAMP.live" in the folder for as long as it
// runs: its copies are hidden only while that lock is held, so a process
// id used again by another program later hides nothing.
std::string live_name(const std::string& stamp) { return "." + stamp + ".live"; }

bool run_is_live(const std::string& dir, const std::string& stamp) {
  const int fd = ::open((dir + "/" + live_name(stamp)).c_str(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

// A lock file of a run killed outright (kill -9) that nobody holds, once it
// is old enough not to be one a starting run has just made.
void drop_if_stale(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      std::time(nullptr) - st.st_mtime < 10)
    return;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
  ::close(fd);
}

// The folder made private (copies of maps are the user's own), as backup/
// is. A symbolic link to a folder of the user's own serves as the folder;
// one that leads nowhere, to no folder or to another user's folder keeps no
// copies, and the start says so. Empty when the folder serves, else why not.
std::string private_folder_problem(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) == 0) return {};
  if (errno != EEXIST) return std::strerror(errno);
  struct stat link_st, st;
  if (::lstat(dir.c_str(), &link_st) != 0 || ::stat(dir.c_str(), &st) != 0)
    return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
  if (S_ISLNK(link_st.st_mode) && st.st_uid != ::geteuid())
    return "a symbolic link to a folder of another user";
  if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) ::chmod(dir.c_str(), 0700);
  return {};
}

// A word the shell takes as one argument, whatever it holds.
std::string shell_word(const std::string& s) {
  const bool plain = !s.empty() && s.find_first_not_of(
                                       "abcdefghijklmnopqrstuvwxyz"
                                       "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                       "0123456789-_./+,:=@%") == std::string::npos;
  if (plain) return s;
  std::string out = "'";
  for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

}  // namespace

RecoveryKeeper::RecoveryKeeper(Machine& m, const std::string& program_dir, Clock now_ms)
    : machine_(m),
      inner_(m.attached()),
      now_(std::move(now_ms)),
      dir_(program_dir + "/" + kFolder),
      started_(std::time(nullptr)),
      files_(std::make_unique<DosFiles>()) {
  files_->map_drive('P', dir_);
  seen_generation_ = m.recovery_copy().generation;
  m.attach(this);
}

void RecoveryKeeper::begin_keeping() {
  begun_ = true;
  char when[32];
  std::tm local{};
  ::localtime_r(&started_, &local);
  std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
  stamp_ = std::string(when) + "-" + std::to_string(::getpid());
  if (private_folder_problem(dir_).empty()) {
    live_fd_ = ::open((dir_ + "/" + live_name(stamp_)).c_str(),
                      O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (live_fd_ >= 0) ::flock(live_fd_, LOCK_EX | LOCK_NB);
  }
  if (real_host_) {
    keep_on_signals();
    start_ticker();
  }
}

RecoveryKeeper::~RecoveryKeeper() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  stop_cv_.notify_all();
  if (ticker_.joinable()) ticker_.join();
  if (signals_) {
    g_copy = -1;
    for (int sig : kEndingSignals) ::sigaction(sig, &g_before[sig], nullptr);
    for (int sig : kCrashSignals) ::sigaction(sig, &g_before[sig], nullptr);
  }
  machine_.attach(inner_);
  if (live_fd_ >= 0) {
    ::unlink((dir_ + "/" + live_name(stamp_)).c_str());
    ::close(live_fd_);
  }
}

void RecoveryKeeper::pump(Machine& m, bool wants_input) {
  take(m);
  tick();
  if (inner_) inner_->pump(m, wants_input);
}

void RecoveryKeeper::present(Machine& m) {
  if (inner_) inner_->present(m);
}

void RecoveryKeeper::wait(Machine& m, int ms) {
  if (inner_) inner_->wait(m, ms);
}

int RecoveryKeeper::wait_unless_moved(Machine& m, int ms) {
  return inner_ ? inner_->wait_unless_moved(m, ms) : ms;
}

std::string RecoveryKeeper::name_for(const std::string& map_name) const {
  return base_of(map_name) + "-" + stamp_;
}

void RecoveryKeeper::take(Machine& m) {
  const RecoveryCopy& c = m.recovery_copy();
  if (c.generation == seen_generation_) return;
  seen_generation_ = c.generation;
  if (c.unsaved && !begun_) begin_keeping();
  // Made here, on the editor's thread, and not under the lock that the
  // ticker and the signal handlers share.
  std::string bytes = c.unsaved ? m.unsaved_map_bytes() : std::string();
  std::lock_guard lock(mu_);
  unsaved_ = c.unsaved;
  if (!unsaved_) {
    remove_locked();
    bytes_.clear();
    publish_for_signals();
    return;
  }
  bytes_ = std::move(bytes);
  // A name of our own that no file has: a copy never goes over a map, nor
  // over an older copy the user opened.
  const std::string base = name_for(c.map_name);
  if (name_.rfind(base, 0) != 0) {
    std::string candidate = base + ".txt";
    for (int k = 2; candidate != on_disk_ && fs::exists(dir_ + "/" + candidate); ++k)
      candidate = base + "-" + std::to_string(k) + ".txt";
    name_ = candidate;
  }
  ++generation_;
  last_change_ms_ = now_();
  if (first_unwritten_ms_ < 0) first_unwritten_ms_ = last_change_ms_;
  publish_for_signals();
}

void RecoveryKeeper::tick() {
  std::unique_lock lock(mu_);
  if (!unsaved_ || written_generation_ == generation_) return;
  const int64_t now = now_();
  if (now - last_change_ms_ >= kQuietMs || now - first_unwritten_ms_ >= kLongestMs)
    write_locked(lock);
}

void RecoveryKeeper::keep_now() {
  std::unique_lock lock(mu_);
  if (unsaved_ && written_generation_ != generation_) write_locked(lock);
}

void RecoveryKeeper::finish() {
  std::lock_guard lock(mu_);
  unsaved_ = false;
  bytes_.clear();
  remove_locked();
  publish_for_signals();
}

void RecoveryKeeper::write_locked(std::unique_lock<std::mutex>&) {
  // A folder the start said keeps no copies keeps none.
  if (!private_folder_problem(dir_).empty()) return;
  if (!on_disk_.empty() && on_disk_ != name_) remove_locked();
  // Tried again at the next change when it fails.
  if (files_->save_file("P:\\" + name_, bytes_, nullptr, kPrivateFileMode) != 0) return;
  on_disk_ = name_;
  written_generation_ = generation_;
  first_unwritten_ms_ = -1;
}

void RecoveryKeeper::remove_locked() {
  if (on_disk_.empty()) return;
  std::error_code ec;
  fs::remove(dir_ + "/" + on_disk_, ec);
  on_disk_.clear();
  written_generation_ = 0;
  first_unwritten_ms_ = -1;
}

std::string RecoveryKeeper::path() const {
  std::lock_guard lock(mu_);
  return on_disk_.empty() ? std::string() : dir_ + "/" + on_disk_;
}

void RecoveryKeeper::start_ticker() {
  ticker_ = std::thread([this] {
    // Signals are for the editor's thread, where the copy is handed over.
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::unique_lock lock(mu_);
    while (!stopping_) {
      stop_cv_.wait_for(lock, std::chrono::milliseconds(200));
      if (stopping_) break;
      lock.unlock();
      tick();
      lock.lock();
    }
  });
}

void RecoveryKeeper::keep_on_signals_once_edited() { real_host_ = true; }

void RecoveryKeeper::keep_on_signals() {
  std::lock_guard lock(mu_);
  signals_ = true;
  publish_for_signals();
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : kEndingSignals) ::sigaction(sig, &sa, &g_before[sig]);
  for (int sig : kCrashSignals) ::sigaction(sig, &sa, &g_before[sig]);
}

void RecoveryKeeper::publish_for_signals() {
  if (!signals_) return;
  const int k = g_copy == 0 ? 1 : 0;
  SignalCopy& c = g_copies[k];
  c.unsaved = unsaved_ && !bytes_.empty() && bytes_.size() <= kMaxMapBytes;
  c.size = c.unsaved ? bytes_.size() : 0;
  if (c.unsaved) std::memcpy(c.bytes, bytes_.data(), c.size);
  copy_text(c.path, sizeof c.path, dir_ + "/" + name_);
  copy_text(c.temp, sizeof c.temp, dir_ + "/." + name_ + ".signal");
  copy_text(c.live, sizeof c.live, live_fd_ >= 0 ? dir_ + "/" + live_name(stamp_) : std::string());
  // The handler only writes the file, and only into a folder that serves.
  if (c.unsaved && !private_folder_problem(dir_).empty()) c.unsaved = false;
  g_copy = k;
}

std::vector<std::string> kept_recovery_copies(const std::string& program_dir) {
  std::vector<std::string> out;
  std::error_code ec;
  const std::string dir = program_dir + "/" + RecoveryKeeper::kFolder;
  // Built only when the folder holds a file: compiling the pattern costs a
  // visible part of a start, and most starts find no folder at all.
  std::optional<std::regex> ours;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file(ec)) continue;
    if (const std::string name = e.path().filename().string();
        name.size() > 5 && name[0] == '.' && name.compare(name.size() - 5, 5, ".live") == 0) {
      drop_if_stale(e.path().string());
      continue;
    }
    if (!ours) ours.emplace(R"([A-Za-z0-9_-]+-(\d{8}-\d{6}-\d+)(-\d+)?\.txt)");
    const std::string name = e.path().filename().string();
    std::smatch m;
    if (!std::regex_match(name, m, *ours)) continue;
    if (run_is_live(dir, m[1].str())) continue;  // a run still going keeps it up to date
    out.push_back(e.path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool keep_recovery_copy_at_once() {
  const int k = g_copy;
  if (k < 0) return false;
  keep_copy_from_handler();
  // The run ends: its lock file has nothing left to say.
  if (g_copies[k].live[0]) ::unlink(g_copies[k].live);
  return g_copies[k].unsaved && g_copies[k].size > 0;
}

std::string recovery_notice(const std::string& copy_path) {
  return "plotkit: unsaved edits of an earlier run are kept in " + copy_path +
         " (open it with: plotkit " + shell_word(copy_path) + ")";
}

std::vector<std::string> recovery_start_notice(const std::string& program_dir,
                                               const std::string& old_dir) {
  std::vector<std::string> lines;
  const std::string dir = program_dir + "/" + RecoveryKeeper::kFolder;
  // A folder nobody can write keeps no copy: better said now than found out
  // after a crash.
  std::string problem = private_folder_problem(dir);
  if (problem.empty() && ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    problem = std::strerror(errno);
  if (!problem.empty())
    lines.push_back("plotkit: " + dir + " cannot be written (" + problem +
                    "): no copies of unsaved edits can be kept in this run");
  // The first few by name, the rest as a count: a thousand copies must not
  // scroll the shell away.
  const auto name_few = [&lines](const std::vector<std::string>& paths, auto&& line,
                                 const std::string& rest) {
    const size_t shown = paths.size() <= kNoticeCopies + 1 ? paths.size() : kNoticeCopies;
    for (size_t i = 0; i < shown; ++i) lines.push_back(line(paths[i]));
    if (shown < paths.size())
      lines.push_back("plotkit: and " + std::to_string(paths.size() - shown) + rest);
  };
  // Where this version keeps them, then where an earlier one did.
  std::vector<std::string> dirs{program_dir};
  if (!old_dir.empty() && old_dir != program_dir) dirs.push_back(old_dir);
  for (const std::string& from : dirs) {
    name_few(kept_recovery_copies(from), recovery_notice,
             " more copies of unsaved edits in " + from + "/" + RecoveryKeeper::kFolder);
    const std::string backup_dir = from + "/backup";
    name_few(
        kept_backup_copies(from),
        [](const std::string& path) {
          return "plotkit: the old content of a map whose save broke off is kept in " + path;
        },
        " more copies of maps whose save broke off in " + backup_dir);
  }
  return lines;
}

std::vector<std::string> kept_backup_copies(const std::string& program_dir) {
  std::vector<std::string> out;
  std::error_code ec;
  std::optional<std::regex> ours;
  for (const auto& e : fs::directory_iterator(program_dir + "/backup", ec)) {
    if (!e.is_regular_file(ec)) continue;
    if (!ours) ours.emplace(R"(.+-\d{8}-\d{6}-\d+(-\d+)?-[0-9a-f]{8})");
    const std::string name = e.path().filename().string();
    // A name is shown in the shell: none that would reach it as a control.
    if (!std::regex_match(name, *ours) || std::any_of(name.begin(), name.end(), [](char ch) {
          return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F;
        }))
      continue;
    // A save going on in another editor holds its copy locked.
    const int fd = ::open(e.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    if (!held) out.push_back(e.path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

int run_keeping_recovery(Machine& m, const std::string& program_dir, RecoveryKeeper::Clock clock,
                         bool real_host, const std::function<int()>& body) {
  RecoveryKeeper keeper(m, program_dir, std::move(clock));
  if (real_host) keeper.keep_on_signals_once_edited();
  int code = 0;
  try {
    code = body();
  } catch (...) {
    keeper.keep_now();
    throw;
  }
  keeper.finish();
  return code;
}

}  // namespace pk

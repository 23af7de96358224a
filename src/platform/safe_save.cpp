// save_file: every whole-file write of the program. Its stages:
//   1. the name to the host file it leads to (case match, then links);
//   2. what that file is: missing, a device or FIFO, a plain file that may
//      be replaced, or one that must be written in place;
//   3. refuse a read-only file before anything changes;
//   4. replace: clear leftovers of an interrupted save, write a new file
//      beside the target, flush, give it the old mode and rename it over;
//   5. otherwise keep a copy of the old content in the backup directory,
//      write in place, and put the old content back if that breaks off.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/dos_files.h"

namespace pk {
namespace {

constexpr int kMaxLinkHops = 40;
constexpr size_t kTempStemBytes = 160;    // of the target's name, in the new file's name
constexpr size_t kBackupStemBytes = 160;  // leaves room for the run and the mark within 255 bytes
constexpr int kRandomChars = 8;

// The first `max` bytes of a UTF-8 name, never cutting a character.
std::string utf8_cut(const std::string& name, size_t max) {
  if (name.size() <= max) return name;
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

std::string dir_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// FNV-1a over the target's name: the same file gets the same mark in
// every run, so a later save finds what an interrupted one left.
std::string name_mark(const std::string& name) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ull;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// ".NAME.pk-MARK-" : the new files of a save of NAME start so, then eight
// random letters or digits and ".tmp". Nobody's file is named like that,
// and the whole name fits 255 bytes however long NAME is.
std::string temp_prefix(const std::string& base) {
  return "." + utf8_cut(base, kTempStemBytes) + ".pk-" + name_mark(base) + "-";
}

bool is_temp_of(const std::string& entry, const std::string& prefix) {
  constexpr std::string_view kSuffix = ".tmp";
  if (entry.size() != prefix.size() + kRandomChars + kSuffix.size()) return false;
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  if (entry.compare(entry.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) return false;
  for (size_t i = prefix.size(); i < prefix.size() + kRandomChars; ++i) {
    const char c = entry[i];
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

std::string random_chars() {
  constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char raw[kRandomChars];
  if (::getrandom(raw, sizeof raw, 0) != static_cast<ssize_t>(sizeof raw)) {
    // No entropy source: the exclusive create still keeps the file ours.
    for (auto& b : raw) b = static_cast<unsigned char>(std::rand());
  }
  std::string out;
  for (unsigned char b : raw) out += kAlphabet[b % 36];
  return out;
}

// The mode a new file gets: 0666 less the umask, read without changing it
// (umask() would change it for every thread for a moment).
mode_t usual_new_file_mode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0)
      return 0666 & ~static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  return 0644;
}

// A save in another editor creates its new file and locks it a moment
// later; a file written to this recently may be one of those.
constexpr int kLeftoverAgeSeconds = 10;

// Removes what an interrupted save of the same file left in `dir_fd`: only
// names of our own pattern, only plain files of this user, only those no
// running save holds (each save keeps its new file locked), and only those
// not written to for a while (one just made may not be locked yet).
void remove_leftovers(int dir_fd, const std::string& prefix) {
  const int scan_fd = ::dup(dir_fd);
  if (scan_fd < 0) return;
  DIR* d = ::fdopendir(scan_fd);
  if (!d) {
    ::close(scan_fd);
    return;
  }
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!is_temp_of(name, prefix)) continue;
    struct stat st;
    if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (std::time(nullptr) - st.st_mtime < kLeftoverAgeSeconds) continue;
    const int fd = ::openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlinkat(dir_fd, name.c_str(), 0);
    ::close(fd);
  }
  ::closedir(d);
}

// The descriptor N when `host` (or a link on the way to it) is one of this
// process's own open files: /dev/stdout, /dev/fd/N, /proc/self/fd/N.
int own_descriptor(const std::string& host) {
  const std::string own_proc = "/proc/" + std::to_string(::getpid()) + "/fd/";
  std::string p = host;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    for (const std::string& dir :
         {std::string("/proc/self/fd/"), std::string("/dev/fd/"), own_proc}) {
      if (p.size() <= dir.size() || p.compare(0, dir.size(), dir) != 0) continue;
      const std::string digits = p.substr(dir.size());
      if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6)
        continue;
      const int fd = std::stoi(digits);
      return ::fcntl(fd, F_GETFD) >= 0 ? fd : -1;
    }
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return -1;
    char buf[4096];
    const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return -1;
    const std::string to(buf, static_cast<size_t>(n));
    p = to[0] == '/' ? to : dir_of(p) + "/" + to;
  }
  return -1;
}

bool no_room(int error) { return error == kDosDiskFull; }

// A directory that refuses a new file, or has no room for one: with an old
// file there, writing it in place may still work.
int fall_back_or(const struct stat* old, bool* fall_back, int e) {
  if (old && (e == kDosAccessDenied || no_room(e))) {
    *fall_back = true;
    return 0;
  }
  return e;
}

// The user may not write this file: no write bit for anyone (the read-only
// attribute, which root respects too), or no write access for the user.
int read_only_error(const std::string& target, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) return kDosAccessDenied;
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return dos_error_from_errno(errno);
  return 0;
}

// Copies what `from` holds into `to`, from the start; the error word.
int copy_fd(int from, int to) {
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(from, buf, sizeof buf);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return dos_error_from_errno(errno);
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buf + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return dos_error_from_errno(errno);
      }
      done += w;
    }
  }
}

}  // namespace

int follow_links(const std::string& host, std::string* target) {
  std::string p = host;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = p;
      return 0;
    }
    char buf[4096];
    const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
    if (n < 0) return dos_error_from_errno(errno);
    const std::string to(buf, static_cast<size_t>(n));
    p = !to.empty() && to[0] == '/' ? to : dir_of(p) + "/" + to;
  }
  return dos_error_from_errno(ELOOP);
}

// Writes all of `bytes` to `fd`, through the fault hook as every write is.
int DosFiles::write_all(int fd, std::string_view bytes, std::string_view path) {
  int limit = static_cast<int>(bytes.size());
  const int e = injected(DosOp::Write, path, &limit);
  const size_t count = limit < static_cast<int>(bytes.size())
                           ? static_cast<size_t>(std::max(limit, 0))
                           : bytes.size();
  for (size_t done = 0; done < count;) {
    const ssize_t n = ::write(fd, bytes.data() + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return dos_error_from_errno(errno);
    }
    done += static_cast<size_t>(n);
  }
  if (count < bytes.size()) return e ? e : kCriticalGeneral;
  return e;
}

int DosFiles::save_file(std::string_view path, std::string_view bytes, SaveReport* report,
                        unsigned new_file_mode) {
  SaveReport local;
  SaveReport& r = report ? *report : local;
  r = {};
  if (int e = injected(DosOp::Create, path)) return e;
  if (path.find_first_of("*?") != std::string_view::npos) return kDosPathNotFound;
  int err = 0;
  const std::string host = host_path(path, &err);
  if (err) return err;
  return save_at(path, resolve_existing(host), bytes, &r, new_file_mode);
}

int DosFiles::save_host_file(const std::string& host, std::string_view bytes, SaveReport* report) {
  SaveReport local;
  SaveReport& r = report ? *report : local;
  r = {};
  if (int e = injected(DosOp::Create, host)) return e;
  if (host.empty()) return kDosFileNotFound;
  return save_at(host, host, bytes, &r, 0);
}

int DosFiles::save_at(std::string_view path, const std::string& host, std::string_view bytes,
                      SaveReport* report, unsigned new_file_mode) {
  SaveReport& r = *report;
  // /dev/stdout and its kind name a file this program already holds open:
  // the bytes go out through that descriptor, where the shell pointed it,
  // and no file is put in place of the one it holds.
  if (const int own = own_descriptor(host); own >= 0) {
    r.way = SaveWay::Device;
    r.before_writing = false;
    return write_stream(own, bytes, path);
  }
  // A device or FIFO, behind links or not, is written through its own name.
  struct stat st;
  if (::stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return write_device(path, host, bytes, &r);
  std::string target;
  if (int e = follow_links(host, &target)) return e;

  if (::lstat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return dos_error_from_errno(errno);
    if (int e = dos_error_for_missing(target); e == kDosPathNotFound) return e;
    bool unused = false;
    return replace_file(path, target, nullptr, bytes, &r, &unused, new_file_mode);
  }
  if (S_ISDIR(st.st_mode)) return kDosAccessDenied;
  if (!S_ISREG(st.st_mode)) return write_device(path, target, bytes, &r);
  if (int e = read_only_error(target, st)) return e;

  // Renaming a new file over the name is only what the user means when
  // the name is the file's one link and the file is the user's own: else
  // the other links would keep the old map, or the owner would change.
  if (st.st_nlink == 1 && st.st_uid == ::geteuid()) {
    bool fall_back = false;
    const int e = replace_file(path, target, &st, bytes, &r, &fall_back);
    if (!fall_back) {
      if (e == 0) drop_old_copies(target);
      return e;
    }
  }
  const int e = write_in_place(path, target, bytes, &r);
  if (e == 0) drop_old_copies(target);
  return e;
}

// The new file beside the target, renamed over it when complete. Sets
// *fall_back (and changes nothing) where writing in place can still work:
// the directory refuses a new file, or has no room for a second one.
int DosFiles::replace_file(std::string_view path, const std::string& target, const struct stat* old,
                           std::string_view bytes, SaveReport* report, bool* fall_back,
                           unsigned new_file_mode) {
  report->way = SaveWay::Replaced;
  const std::string dir = dir_of(target);
  const std::string base = base_of(target);
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return fall_back_or(old, fall_back, dos_error_from_errno(errno));
  const std::string prefix = temp_prefix(base);
  remove_leftovers(dir_fd, prefix);

  auto done = [&](int e) {
    ::close(dir_fd);
    return e;
  };
  int fd = -1;
  std::string temp;
  if (int e = injected(DosOp::TempCreate, path)) return done(fall_back_or(old, fall_back, e));
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = prefix + random_chars() + ".tmp";
    fd = ::openat(dir_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST)
      return done(fall_back_or(old, fall_back, dos_error_from_errno(errno)));
  }
  if (fd < 0) return done(kCriticalGeneral);
  ::flock(fd, LOCK_EX);  // a save in another editor leaves this file alone

  auto abandon = [&](int e) {
    if (fd >= 0) ::close(fd);
    ::unlinkat(dir_fd, temp.c_str(), 0);
    return done(e);
  };
  // The old file's group and mode go with the name; a group the user
  // cannot give the new file leaves only the write in place.
  if (old) {
    struct stat now;
    if (::fstat(fd, &now) == 0 && now.st_gid != old->st_gid && ::fchown(fd, -1, old->st_gid) != 0) {
      *fall_back = true;
      return abandon(0);
    }
  }
  ::fchmod(fd, old ? old->st_mode & 07777 : new_file_mode ? new_file_mode : usual_new_file_mode());
  report->before_writing = false;
  if (int e = write_all(fd, bytes, path)) {
    if (no_room(e) && old) {
      *fall_back = true;
      report->before_writing = true;
      return abandon(0);
    }
    return abandon(e);
  }
  if (int e = injected(DosOp::Commit, path)) return abandon(e);
  if (::fsync(fd) != 0) return abandon(dos_error_from_errno(errno));
  const int close_fault = injected(DosOp::Close, path);
  const int close_rc = ::close(fd);
  fd = -1;
  if (close_fault) return abandon(close_fault);
  if (close_rc != 0) return abandon(dos_error_from_errno(errno));
  if (int e = injected(DosOp::Rename, path)) return abandon(e);
  if (::renameat(dir_fd, temp.c_str(), dir_fd, base.c_str()) != 0)
    return abandon(dos_error_from_errno(errno));
  ::fsync(dir_fd);  // the new name on the medium too
  return done(0);
}

// A copy of a file's old content is named after the file, the run that
// made it and a mark of the file's whole path: NAME-YYYYMMDD-HHMMSS-PID-MARK
// (town.txt-20261220-091500-4711-0123abcd). The mark finds the copies of
// one file again however many there are.
std::string backup_mark(const std::string& target) { return name_mark(target).substr(0, 8); }

bool is_backup_of(const std::string& entry, const std::string& stem, const std::string& mark) {
  const std::string tail = "-" + mark;
  return entry.size() > stem.size() + tail.size() && entry.compare(0, stem.size(), stem) == 0 &&
         entry.compare(entry.size() - tail.size(), tail.size(), tail) == 0;
}

// A copy of the old content in the backup directory, flushed: the host path
// in *copy, and *held a descriptor of it, locked for as long as the write
// in place it guards goes on.
int DosFiles::keep_copy(std::string_view path, const std::string& target, std::string* copy,
                        int* held) {
  *held = -1;
  if (int e = injected(DosOp::Backup, path)) return e;
  if (backup_dir.empty()) return kDosAccessDenied;
  if (::mkdir(backup_dir.c_str(), 0700) != 0 && errno != EEXIST) return dos_error_from_errno(errno);
  const int from = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (from < 0) return dos_error_from_errno(errno);
  char when[32];
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
  const std::string stem = backup_dir + "/" + utf8_cut(base_of(target), kBackupStemBytes) + "-" +
                           when + "-" + std::to_string(::getpid());
  int to = -1;
  for (int n = 1; to < 0; ++n) {
    *copy = (n == 1 ? stem : stem + "-" + std::to_string(n)) + "-" + backup_mark(target);
    to = ::open(copy->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (to < 0 && (errno != EEXIST || n >= 1000)) break;
  }
  if (to < 0) {
    const int e = errno == EEXIST ? kCriticalGeneral : dos_error_from_errno(errno);
    ::close(from);
    return e;
  }
  ::flock(to, LOCK_EX);  // another save's clean-up leaves it alone
  int e = copy_fd(from, to);
  if (!e && ::fsync(to) != 0) e = dos_error_from_errno(errno);
  ::close(from);
  if (e) {
    ::unlink(copy->c_str());
    ::close(to);
    return e;
  }
  *held = to;
  return 0;
}

// Once a file is saved whole again, the copies of its old content that
// earlier in-place saves left behind have nothing left to guard.
void DosFiles::drop_old_copies(const std::string& target) {
  if (backup_dir.empty()) return;
  DIR* d = ::opendir(backup_dir.c_str());
  if (!d) return;
  const std::string stem = utf8_cut(base_of(target), kBackupStemBytes) + "-";
  const std::string mark = backup_mark(target);
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!is_backup_of(name, stem, mark)) continue;
    const std::string full = backup_dir + "/" + name;
    const int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(full.c_str());
    ::close(fd);
  }
  ::closedir(d);
}

int DosFiles::write_in_place(std::string_view path, const std::string& target,
                             std::string_view bytes, SaveReport* report) {
  report->way = SaveWay::InPlace;
  report->before_writing = true;
  std::string copy;
  int held = -1;
  if (int e = keep_copy(path, target, &copy, &held)) {
    report->backup_disk_full = no_room(e);
    return e;
  }
  struct Release {
    int fd;
    ~Release() { ::close(fd); }
  } release{held};
  auto overwrite = [&](auto&& put) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return dos_error_from_errno(errno);
    int e = put(fd);
    if (!e && ::ftruncate(fd, ::lseek(fd, 0, SEEK_CUR)) != 0) e = dos_error_from_errno(errno);
    if (!e) e = injected(DosOp::Commit, path);
    if (!e && ::fsync(fd) != 0) e = dos_error_from_errno(errno);
    const int close_fault = injected(DosOp::Close, path);
    if (::close(fd) != 0 && !e) e = dos_error_from_errno(errno);
    return e ? e : close_fault;
  };
  report->before_writing = false;
  const int e = overwrite([&](int fd) { return write_all(fd, bytes, path); });
  if (e == 0) {
    ::unlink(copy.c_str());
    return 0;
  }
  // Put the old content back; only if that fails too is the copy the
  // user's old map, and the caller says where it is.
  const int restored = overwrite([&](int fd) {
    const int from = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return dos_error_from_errno(errno);
    std::string old;
    char buf[8192];
    for (ssize_t n; (n = ::read(from, buf, sizeof buf)) > 0;)
      old.append(buf, static_cast<size_t>(n));
    ::close(from);
    return write_all(fd, old, path);
  });
  if (restored == 0)
    ::unlink(copy.c_str());
  else
    report->kept_copy = copy;
  return e;
}

// A device (a printer) or a FIFO takes the bytes as they are. O_NONBLOCK
// on the open makes a FIFO without a reader fail at once instead of waiting.
int DosFiles::write_device(std::string_view path, const std::string& target, std::string_view bytes,
                           SaveReport* report) {
  report->way = SaveWay::Device;
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return dos_error_from_errno(errno);
  // Someone reads: from here on the bytes are handed over at the reader's
  // pace, as to a printer, so more than a pipe holds still goes out whole.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  report->before_writing = false;
  int e = write_stream(fd, bytes, path);
  const int close_fault = injected(DosOp::Close, path);
  if (::close(fd) != 0 && !e) e = dos_error_from_errno(errno);
  return e ? e : close_fault;
}

int DosFiles::write_stream(int fd, std::string_view bytes, std::string_view path) {
  // A reader that goes away makes the write fail with EPIPE; the signal
  // that comes with it would end the editor with the sheet unsaved.
  sigset_t pipe_signal, before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  int e = write_all(fd, bytes, path);
  if (e && !sigismember(&before, SIGPIPE)) {
    const timespec no_wait{0, 0};
    while (::sigtimedwait(&pipe_signal, nullptr, &no_wait) == SIGPIPE) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return e;
}

}  // namespace pk

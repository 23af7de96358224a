// The write in place, for a file that cannot be replaced (other links,
// another owner, no room or no right to make a file beside it): a copy of
// the old content in the backup directory first, flushed and locked while
// the write goes on; the old content put back if the write breaks off; the
// copies of a file dropped once it is saved whole again.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "platform/dos_files.h"
#include "platform/safe_save_names.h"

namespace pk {
namespace {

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

// The kept copy, handed back as the content to put back.
class CopySource : public SaveSource {
 public:
  explicit CopySource(const std::string& copy)
      : fd_(::open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) {}
  ~CopySource() override {
    if (fd_ >= 0) ::close(fd_);
  }
  CopySource(const CopySource&) = delete;
  CopySource& operator=(const CopySource&) = delete;
  int rewind() override {
    if (fd_ < 0) return kDosFileNotFound;
    return ::lseek(fd_, 0, SEEK_SET) == 0 ? 0 : dos_error_from_errno(errno);
  }
  int next(std::string_view* piece) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buf_, sizeof buf_);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return dos_error_from_errno(errno);
      *piece = std::string_view(buf_, static_cast<size_t>(n));
      return 0;
    }
  }

 private:
  int fd_;
  char buf_[8192];
};

}  // namespace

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
  // The copy is on the medium before the file it guards is touched.
  if (!e) e = sync(to, DosOp::Commit, path);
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

int DosFiles::write_in_place(std::string_view path, const std::string& target, SaveSource& source,
                             SaveReport* report) {
  report->way = SaveWay::InPlace;
  report->before_writing = true;
  std::string copy;
  int held = -1;
  if (int e = keep_copy(path, target, &copy, &held)) {
    report->backup_disk_full = e == kDosDiskFull;
    return e;
  }
  struct Release {
    int fd;
    ~Release() { ::close(fd); }
  } release{held};
  auto overwrite = [&](SaveSource& content) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return dos_error_from_errno(errno);
    int e = write_all(fd, content, path);
    if (!e && ::ftruncate(fd, ::lseek(fd, 0, SEEK_CUR)) != 0) e = dos_error_from_errno(errno);
    if (!e) e = sync(fd, DosOp::Commit, path);
    const int close_fault = injected(DosOp::Close, path);
    if (::close(fd) != 0 && !e) e = dos_error_from_errno(errno);
    return e ? e : close_fault;
  };
  report->before_writing = false;
  const int e = overwrite(source);
  if (e == 0) {
    ::unlink(copy.c_str());
    return 0;
  }
  // Put the old content back; only if that fails too is the copy the
  // user's old map, and the caller says where it is.
  CopySource old(copy);
  if (overwrite(old) == 0)
    ::unlink(copy.c_str());
  else
    report->kept_copy = copy;
  return e;
}

}  // namespace pk

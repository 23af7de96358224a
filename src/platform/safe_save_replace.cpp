// The replace: a new file beside the target, written whole and flushed,
// then renamed over the target's name, and the folder flushed so that the
// new name stays after a crash too.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/dos_files.h"
#include "platform/safe_save_names.h"

namespace pk {
namespace {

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

// A directory that refuses a new file, or has no room for one: with an old
// file there, writing it in place may still work.
int fall_back_or(const struct stat* old, bool* fall_back, int e) {
  if (old && (e == kDosAccessDenied || e == kDosDiskFull)) {
    *fall_back = true;
    return 0;
  }
  return e;
}

// A new file of an unpredictable name in `dir_fd`, made exclusively and
// never through a link: its descriptor and *name, or -1 and the error in
// *error.
int create_temp(int dir_fd, const std::string& prefix, std::string* name, int* error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = temp_name(prefix);
    const int fd = ::openat(dir_fd, name->c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      *error = dos_error_from_errno(errno);
      return -1;
    }
  }
  *error = kCriticalGeneral;
  return -1;
}

}  // namespace

// Sets *fall_back (and changes nothing) where writing in place can still
// work: the directory refuses a new file, or has no room for a second one.
int DosFiles::replace_file(std::string_view path, const std::string& target, const struct stat* old,
                           SaveSource& source, SaveReport* report, bool* fall_back,
                           unsigned new_file_mode) {
  report->way = SaveWay::Replaced;
  const std::string base = base_of(target);
  const int dir_fd = ::open(dir_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return fall_back_or(old, fall_back, dos_error_from_errno(errno));
  const std::string prefix = temp_prefix(base);
  remove_leftovers(dir_fd, prefix);

  auto done = [&](int e) {
    ::close(dir_fd);
    return e;
  };
  if (int e = injected(DosOp::TempCreate, path)) return done(fall_back_or(old, fall_back, e));
  std::string temp;
  int error = 0;
  int fd = create_temp(dir_fd, prefix, &temp, &error);
  if (fd < 0) return done(fall_back_or(old, fall_back, error));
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
  if (int e = write_all(fd, source, path)) {
    if (e == kDosDiskFull && old) {
      *fall_back = true;
      report->before_writing = true;
      return abandon(0);
    }
    return abandon(e);
  }
  // The content is on the medium before it takes the name: a crash then
  // leaves the old file or the new one whole, never an empty one.
  if (int e = sync(fd, DosOp::Commit, path)) return abandon(e);
  const int close_fault = injected(DosOp::Close, path);
  const int close_rc = ::close(fd);
  fd = -1;
  if (close_fault) return abandon(close_fault);
  if (close_rc != 0) return abandon(dos_error_from_errno(errno));
  if (int e = injected(DosOp::Rename, path)) return abandon(e);
  if (::renameat(dir_fd, temp.c_str(), dir_fd, base.c_str()) != 0)
    return abandon(dos_error_from_errno(errno));
  // The new name on the medium too. The file is replaced by now, so a
  // folder that cannot be flushed does not make the save a failure.
  sync(dir_fd, DosOp::CommitFolder, path);
  return done(0);
}

// The drive check of a file made where `path` would go: the replace's own
// new file, made and taken away again, so that no file of that name, nor
// one a link of that name leads to, is ever opened.
int DosFiles::probe(std::string_view path) {
  if (int e = injected(DosOp::Create, path)) return e;
  int err = 0;
  const std::string host = host_path(path, &err);
  if (err) return err;
  const int dir_fd = ::open(dir_of(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return errno == ENOENT ? kDosPathNotFound : dos_error_from_errno(errno);
  std::string temp;
  const int fd = create_temp(dir_fd, temp_prefix(base_of(host)), &temp, &err);
  if (fd >= 0) {
    ::close(fd);
    ::unlinkat(dir_fd, temp.c_str(), 0);
  }
  ::close(dir_fd);
  return err;
}

}  // namespace pk

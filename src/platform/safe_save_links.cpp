#include "platform/safe_save_links.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_files.h"
#include "platform/safe_save_names.h"

namespace pk {
namespace {

constexpr int kMaxLinkHops = 40;

// The link `link` (its facts in `st`) may be followed: as the kernel's
// protected_symlinks has it, a link in a sticky folder that anyone may
// write (/tmp) is followed only when it is the user's own or the folder
// owner's, so nobody can plant one there that leads the writer to a file of
// the user's.
bool may_follow(const std::string& link, const struct stat& st) {
  struct stat dir;
  if (::stat(dir_of(link).c_str(), &dir) != 0) return false;
  const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  return !shared || st.st_uid == ::geteuid() || st.st_uid == dir.st_uid;
}

std::string link_target(const std::string& link, const char* to, size_t size) {
  const std::string t(to, size);
  return !t.empty() && t[0] == '/' ? t : dir_of(link) + "/" + t;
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
    if (!may_follow(p, st)) return kDosAccessDenied;
    char buf[4096];
    const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
    if (n < 0) return dos_error_from_errno(errno);
    p = link_target(p, buf, static_cast<size_t>(n));
  }
  return dos_error_from_errno(ELOOP);
}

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
    p = link_target(p, buf, static_cast<size_t>(n));
  }
  return -1;
}

}  // namespace pk

/*
 * Replaces a file by way of a temporary one, where the order of steps matters: write, flush,
 * close, then rename, so the target's name never points at bytes that are not yet on the disk.
 * Each failure before the rename succeeds goes through one helper that removes the temporary file.
 */
#include "hosts/common/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace pk {
namespace {

// "maps/a.txt" gives "maps", "/a.txt" gives "/", and a bare "a.txt" gives ".".
std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool write_file_atomically(const std::string& path, std::string_view bytes, std::string* error) {
  std::string temp_name = path + ".XXXXXX";
  std::vector<char> temp(temp_name.begin(), temp_name.end());
  temp.push_back('\0');
  const int fd = ::mkstemp(temp.data());
  auto fail = [&](bool made) {
    // Read first, since unlink may change errno.
    const int err = errno;
    if (made) ::unlink(temp.data());
    if (error) *error = std::strerror(err);
    return false;
  };
  if (fd < 0) return fail(false);
  // mkstemp makes the file private; a map is an ordinary file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left) {
    const ssize_t w = ::write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A write of zero bytes sets no errno, so one is supplied for the message.
      if (w == 0) errno = EIO;
      const int err = errno;
      ::close(fd);
      errno = err;
      return fail(true);
    }
    // A write may take only part of the bytes; the loop goes on with the rest.
    p += w;
    left -= static_cast<size_t>(w);
  }
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return fail(true);
  }
  if (::close(fd) != 0) return fail(true);
  if (::rename(temp.data(), path.c_str()) != 0) return fail(true);
  // The rename itself reaches the disk with the directory.
  const int dir = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace pk

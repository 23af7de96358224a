#include "app/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>

#include "files/map_format.h"

namespace pk {
namespace {

size_t bound_of(InputKind kind) {
  return kind == InputKind::MapFile ? kMapInputBytes : kUtf8InputBytes;
}

// The refusal of a text past the bound, at the line where it was passed.
std::string too_long(const std::string& name, const std::string& bytes, size_t bound) {
  const size_t lines = 1 + static_cast<size_t>(std::count(
                               bytes.begin(), bytes.begin() + static_cast<long>(bound), '\n'));
  return input_label(name) + ":" + std::to_string(lines) + ": more than a map can hold (over " +
         std::to_string(bound) + " bytes); nothing written";
}

// Reads from `fd` until its end or one byte past `limit`.
bool read_fd(int fd, size_t limit, std::string* bytes, int* err) {
  bytes->clear();
  char buf[8192];
  while (bytes->size() <= limit) {
    const size_t want = std::min(sizeof buf, limit + 1 - bytes->size());
    const ssize_t n = ::read(fd, buf, want);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    bytes->append(buf, static_cast<size_t>(n));
  }
  return true;
}

bool is_standard_input(const struct stat& st) {
  struct stat in;
  return ::fstat(STDIN_FILENO, &in) == 0 && in.st_dev == st.st_dev && in.st_ino == st.st_ino;
}

}  // namespace

bool is_standard_stream(const std::string& name) { return name.empty() || name == "-"; }

std::string input_label(const std::string& name) {
  return is_standard_stream(name) ? "(standard input)" : name;
}

bool read_conversion_input(const std::string& name, std::istream& in, InputKind kind,
                           std::string* bytes, std::string* error) {
  const size_t bound = bound_of(kind);
  if (is_standard_stream(name)) {
    bytes->clear();
    char buf[8192];
    while (bytes->size() <= bound && in) {
      in.read(buf, static_cast<std::streamsize>(std::min(sizeof buf, bound + 1 - bytes->size())));
      bytes->append(buf, static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) {
      *error = "cannot read the standard input";
      return false;
    }
    if (bytes->size() > bound) {
      *error = too_long(name, *bytes, bound);
      return false;
    }
    return true;
  }
  const auto fail = [&](int err) {
    *error = "cannot read " + name + ": " + std::strerror(err);
    return false;
  };
  // A FIFO is read as a pipe is, waiting for its writer; anything else is
  // opened without waiting (a serial line or tape would) and looked at.
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return fail(errno);
  const int fd = ::open(name.c_str(),
                        O_RDONLY | O_CLOEXEC | O_NOCTTY | (S_ISFIFO(st.st_mode) ? 0 : O_NONBLOCK));
  if (fd < 0) return fail(errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0) return fail(errno);
  if (S_ISDIR(st.st_mode)) {
    *error = name + ": is a directory, not a file to read";
    return false;
  }
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) && !is_standard_input(st)) {
    *error = name + ": is a device, not a file to read (- reads the standard input)";
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // A large map file is read only as far as the load reads one.
  size_t limit = bound;
  if (kind == InputKind::MapFile && S_ISREG(st.st_mode) && st.st_size >= kMapHugeFileBytes)
    limit = static_cast<size_t>(kMapHugeFileBudget);
  int err = 0;
  if (!read_fd(fd, limit, bytes, &err)) return fail(err);
  if (bytes->size() > limit) {
    if (limit != bound) {
      bytes->resize(limit);
      return true;
    }
    *error = too_long(name, *bytes, bound);
    return false;
  }
  return true;
}

}  // namespace pk

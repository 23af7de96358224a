// The lock one change of a shared file holds across editors: a file of its
// own beside the shared one, which stays where it is (a lock on a file
// that a save then replaces by rename would lock a name nobody reads).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_files.h"

namespace pk {

int DosFiles::take_lock(std::string_view lock_path, int* lock) {
  *lock = -1;
  if (int e = injected(DosOp::Lock, lock_path)) return e;
  int err = 0;
  const std::string host = host_path(lock_path, &err);
  if (err) return err;
  // Never through a link, never waiting on a FIFO, never truncating: a
  // planted name of that kind is refused and left as it is.
  const int fd = ::open(host.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                        0644);
  if (fd < 0) return errno == ELOOP ? kDosAccessDenied : dos_error_from_errno(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kDosAccessDenied;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno == EWOULDBLOCK ? kDosLockBusy : dos_error_from_errno(errno);
    ::close(fd);
    return e;
  }
  *lock = add_handle(fd, lock_path);
  return 0;
}

void DosFiles::release_lock(int lock) {
  if (lock < 5 || lock - 5 >= static_cast<int>(handles.size())) return;
  Handle& h = handles[static_cast<size_t>(lock - 5)];
  if (h.fd >= 0) ::close(h.fd);  // closing the last descriptor lets the lock go
  h.fd = -1;
}

}  // namespace pk

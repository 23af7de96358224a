// The bytes of a save on their way out: piece after piece from the source,
// each through the fault hook, into a file, a device, a FIFO or a
// descriptor the program holds.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_files.h"

namespace pk {

// Writes all of `bytes` to `fd`, through the fault hook as every write is.
int DosFiles::write_piece(int fd, std::string_view bytes, std::string_view path) {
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

// The whole of `source`, from its first piece.
int DosFiles::write_all(int fd, SaveSource& source, std::string_view path) {
  if (int e = source.rewind()) return e;
  for (;;) {
    std::string_view piece;
    if (int e = source.next(&piece)) return e;
    if (piece.empty()) return 0;
    if (int e = write_piece(fd, piece, path)) return e;
  }
}

// A device (a printer) or a FIFO takes the bytes as they are. O_NONBLOCK
// on the open makes a FIFO without a reader fail at once instead of waiting.
int DosFiles::write_device(std::string_view path, const std::string& target, SaveSource& source,
                           SaveReport* report) {
  report->way = SaveWay::Device;
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return dos_error_from_errno(errno);
  // Someone reads: from here on the bytes are handed over at the reader's
  // pace, as to a printer, so more than a pipe holds still goes out whole.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  report->before_writing = false;
  int e = write_stream(fd, source, path);
  const int close_fault = injected(DosOp::Close, path);
  if (::close(fd) != 0 && !e) e = dos_error_from_errno(errno);
  return e ? e : close_fault;
}

int DosFiles::write_stream(int fd, SaveSource& source, std::string_view path) {
  // A reader that goes away makes the write fail with EPIPE; the signal
  // that comes with it would end the editor with the sheet unsaved.
  sigset_t pipe_signal, before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  int e = write_all(fd, source, path);
  if (e && !sigismember(&before, SIGPIPE)) {
    const timespec no_wait{0, 0};
    while (::sigtimedwait(&pipe_signal, nullptr, &no_wait) == SIGPIPE) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return e;
}

}  // namespace pk

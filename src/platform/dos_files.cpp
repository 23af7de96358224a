#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/host_names.h"
#include "platform/sjis.h"

namespace pk {
namespace {

bool iequal(std::string_view a, std::string_view b) { return names_match_folding_ascii(a, b); }

// a + b, appended rather than concatenated (GCC 12 warns falsely on the latter).
std::string joined(const std::string& a, std::string_view b) {
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a);
  out.append(b);
  return out;
}

// The error word of a failed call on `host`, from errno.
int failure_error(const std::string& host) {
  int e = errno;
  return e == ENOENT ? dos_error_for_missing(host) : dos_error_from_errno(e);
}

// "*" and "?" match names in a search; no file can be made with them.
bool has_wildcard(std::string_view path) {
  return path.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

int dos_error_for_missing(const std::string& host) {
  size_t slash = host.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    struct stat st;
    if (::stat(host.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return kDosPathNotFound;
  }
  return kDosFileNotFound;
}

std::string dos_error_text(int error) {
  switch (error) {
    case kDosFileNotFound:
      return "no such file";
    case kDosPathNotFound:
      return "no such directory";
    case kDosTooManyFiles:
      return "too many open files";
    case kDosAccessDenied:
      return "access denied (a read-only file, a directory, or no permission)";
    case kDosDiskFull:
      return "the disk is full";
    case kCriticalWriteProtected:
      return "the disk is write-protected";
    case kCriticalNotReady:
      return "not ready (a FIFO nobody reads, or a device that does not answer)";
    default:
      return "the write failed";
  }
}

std::string save_error_text(int error, const SaveReport& report, const DosFiles& files) {
  std::string text = report.backup_disk_full
                         ? "no room on the disk of " + files.backup_directory() +
                               " for the copy of its old content"
                         : dos_error_text(error);
  if (!report.kept_copy.empty()) text += "; its old content is kept in " + report.kept_copy;
  return text;
}

int dos_error_from_errno(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return kDosDiskFull;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
      return kDosPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kDosAccessDenied;
    case EMFILE:
    case ENFILE:
      return kDosTooManyFiles;
    case EROFS:
      return kCriticalWriteProtected;
    case EIO:
    case EPIPE:  // a FIFO's reader went away
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return kCriticalNotReady;
    default:
      return kCriticalGeneral;
  }
}

DosFiles::DosFiles() = default;

DosFiles::~DosFiles() {
  for (auto& h : handles)
    if (h.fd >= 0) ::close(h.fd);
}

void DosFiles::map_drive(char letter, std::string host_dir) {
  drives[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = std::move(host_dir);
}

std::string DosFiles::host_path(std::string_view dos, int* error) const {
  *error = 0;
  std::string out;
  if (dos.size() >= 2 && dos[1] == ':' && std::isalpha(static_cast<unsigned char>(dos[0]))) {
    auto it = drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(dos[0]))));
    if (it == drives.end()) {
      *error = kDosPathNotFound;
      return {};
    }
    out = it->second;
    dos.remove_prefix(2);
    if (!dos.empty() && dos[0] != '\\' && dos[0] != '/') out += '/';
  } else if (dos.empty() || (dos[0] != '\\' && dos[0] != '/')) {
    out = working_dir;
    out.push_back('/');
  }
  // Each name between separators is converted whole: a separator is a
  // single-byte '\' or '/', never the trail byte of a character.
  std::string part;
  auto take_part = [&] {
    const auto utf8 = sjis_name_to_utf8(part);
    if (!utf8) return false;
    out += *utf8;
    part.clear();
    return true;
  };
  for (size_t i = 0; i < dos.size(); ++i) {
    const auto b = static_cast<uint8_t>(dos[i]);
    if (is_sjis_lead(b) && i + 1 < dos.size()) {
      part += dos[i];
      part += dos[++i];
    } else if (b == '\\' || b == '/') {
      if (!take_part()) break;
      out += '/';
    } else {
      part += dos[i];
    }
  }
  // A name with no host form cannot be any file there.
  if (!part.empty() && !take_part()) {
    *error = kDosFileNotFound;
    return {};
  }
  if (out.empty()) out.assign(1, '.');
  return out;
}

std::string DosFiles::existing_host_path(std::string_view dos, int* error) const {
  std::string host = host_path(dos, error);
  return *error ? host : resolve_existing(host);
}

// Finds an existing path by matching each component without regard to
// ASCII case, as MS-DOS does. A component that exists as written is taken
// as it is; otherwise the one entry that matches it; where none or several
// match, the component stays as written, so a save makes that exact name
// and never picks one of several files at random.
std::string DosFiles::resolve_existing(const std::string& host) const {
  struct stat st;
  if (::lstat(host.c_str(), &st) == 0) return host;
  std::string built = host[0] == '/' ? "/" : "";
  size_t pos = host[0] == '/' ? 1 : 0;
  while (pos <= host.size()) {
    size_t slash = host.find('/', pos);
    if (slash == std::string::npos) slash = host.size();
    std::string part = host.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty()) continue;
    std::string dir = built.empty() ? "." : built;
    std::string candidate = joined(built, part);
    if (::lstat(candidate.c_str(), &st) != 0) {
      if (DIR* d = ::opendir(dir.c_str())) {
        int matches = 0;
        std::string match;
        while (dirent* e = ::readdir(d)) {
          if (iequal(e->d_name, part) && ++matches == 1) match = e->d_name;
        }
        ::closedir(d);
        if (matches == 1) candidate = joined(built, match);
      }
    }
    built = candidate;
    if (slash < host.size()) built += '/';
  }
  return built;
}

int DosFiles::injected(DosOp op, std::string_view path, int* limit) {
  if (!fault) return 0;
  int dummy = 0;
  return fault(op, path, limit ? limit : &dummy);
}

// The handle of a newly opened file: the first one free again, as on
// MS-DOS, so that a long session's opens do not pile up; 0-4 are the
// standard devices.
int DosFiles::add_handle(int fd, std::string_view path) {
  size_t slot = 0;
  while (slot < handles.size() && handles[slot].fd >= 0) ++slot;
  if (slot == handles.size()) handles.emplace_back();
  handles[slot] = {fd, std::string(path)};
  return static_cast<int>(slot) + 5;
}

int DosFiles::create(std::string_view path, int* handle) {
  if (int e = injected(DosOp::Create, path)) return e;
  int err = 0;
  if (has_wildcard(path)) return kDosPathNotFound;
  std::string host = host_path(path, &err);
  if (err) return err;
  // One name is one file whatever its case, as on MS-DOS: an existing
  // "map.txt" is the file "MAP.TXT" names.
  host = resolve_existing(host);
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    // A missing directory on the way is "path not found".
    if (errno == ENOENT) return kDosPathNotFound;
    return dos_error_from_errno(errno);
  }
  *handle = add_handle(fd, path);
  return 0;
}

int DosFiles::open(std::string_view path, int mode, int* handle) {
  if (int e = injected(DosOp::Open, path)) return e;
  int err = 0;
  std::string host = host_path(path, &err);
  if (err) return err;
  host = resolve_existing(host);
  // Only a plain file is opened: a FIFO would wait for a writer, a socket
  // or a directory has no bytes of a file. O_NONBLOCK keeps a FIFO put in
  // place after the look from blocking the open.
  struct stat st;
  if (::stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kDosAccessDenied;
  int flags = (mode == 0 ? O_RDONLY : mode == 1 ? O_WRONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
  int fd = ::open(host.c_str(), flags);
  if (fd < 0) return failure_error(host);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kDosAccessDenied;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *handle = add_handle(fd, path);
  return 0;
}

#define PK_HANDLE(h)                                                                 \
  if ((h) < 5 || (h)-5 >= static_cast<int>(handles.size()) || handles[(h)-5].fd < 0) \
    return kDosBadHandle;                                                            \
  Handle& hd = handles[(h)-5]

int DosFiles::read(int handle, void* buf, int count, int* got) {
  *got = 0;
  PK_HANDLE(handle);
  if (int e = injected(DosOp::Read, hd.path)) return e;
  ssize_t n = ::read(hd.fd, buf, static_cast<size_t>(count));
  if (n < 0) return dos_error_from_errno(errno);
  *got = static_cast<int>(n);
  return 0;
}

int DosFiles::write(int handle, const void* buf, int count, int* wrote) {
  *wrote = 0;
  PK_HANDLE(handle);
  int limit = count;
  int e = injected(DosOp::Write, hd.path, &limit);
  if (limit < count) {
    // A write that stops part way: the first `limit` bytes reach the file.
    if (limit > 0) {
      ssize_t n = ::write(hd.fd, buf, static_cast<size_t>(limit));
      if (n > 0) *wrote = static_cast<int>(n);
    }
    return e ? e : kCriticalGeneral;
  }
  if (e) return e;
  const char* p = static_cast<const char*>(buf);
  int done = 0;
  while (done < count) {
    ssize_t n = ::write(hd.fd, p + done, static_cast<size_t>(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      *wrote = done;
      return dos_error_from_errno(errno);
    }
    done += static_cast<int>(n);
  }
  *wrote = done;
  return 0;
}

int DosFiles::seek(int handle, long offset, int whence, long* position) {
  PK_HANDLE(handle);
  if (int e = injected(DosOp::Seek, hd.path)) return e;
  off_t r = ::lseek(hd.fd, offset, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
  if (r < 0) return dos_error_from_errno(errno);
  if (position) *position = static_cast<long>(r);
  return 0;
}

int DosFiles::commit(int handle) {
  PK_HANDLE(handle);
  if (int e = injected(DosOp::Commit, hd.path)) return e;
  if (::fsync(hd.fd) != 0 && errno != EINVAL) return dos_error_from_errno(errno);
  return 0;
}

int DosFiles::close(int handle) {
  PK_HANDLE(handle);
  int e = injected(DosOp::Close, hd.path);
  int rc = ::close(hd.fd);
  hd.fd = -1;
  if (e) return e;
  return rc == 0 ? 0 : dos_error_from_errno(errno);
}

#undef PK_HANDLE

int DosFiles::remove(std::string_view path) {
  if (int e = injected(DosOp::Delete, path)) return e;
  int err = 0;
  std::string host = host_path(path, &err);
  if (err) return err;
  host = resolve_existing(host);
  if (::unlink(host.c_str()) != 0) return failure_error(host);
  return 0;
}

int DosFiles::rename(std::string_view from, std::string_view to) {
  if (int e = injected(DosOp::Rename, from)) return e;
  int err = 0;
  std::string a = host_path(from, &err);
  if (err) return err;
  if (has_wildcard(to)) return kDosPathNotFound;
  std::string b = host_path(to, &err);
  if (err) return err;
  a = resolve_existing(a);
  b = resolve_existing(b);
  if (::rename(a.c_str(), b.c_str()) != 0) {
    int e = errno;
    // The source is looked at first: its name is the one the user chose.
    if (e == ENOENT)
      return ::access(a.c_str(), F_OK) != 0 ? dos_error_for_missing(a) : dos_error_for_missing(b);
    return dos_error_from_errno(e);
  }
  return 0;
}

}  // namespace pk

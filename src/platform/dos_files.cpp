#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>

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

// One character of a name: a Shift_JIS pair or a single byte.
size_t char_bytes(std::string_view s, size_t i) {
  return i + 1 < s.size() && is_sjis_lead(static_cast<uint8_t>(s[i])) ? 2 : 1;
}

// Equal characters; only single-byte letters fold (a trail byte is no letter).
bool same_char(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.size() == 1) return iequal(a, b);
  return a == b;
}

// One field (base name or extension) of a name against the same field of a mask.
bool field_matches(std::string_view mask, std::string_view name) {
  size_t m = 0, n = 0;
  while (m < mask.size()) {
    if (mask[m] == '*') return true;
    if (n >= name.size()) {
      // Past the name's end only '?' and '*' remain true, as blanks pad a DOS field.
      for (; m < mask.size(); ++m)
        if (mask[m] != '?' && mask[m] != '*') return false;
      return true;
    }
    const size_t mb = char_bytes(mask, m), nb = char_bytes(name, n);
    if (!(mask[m] == '?' && mb == 1) && !same_char(mask.substr(m, mb), name.substr(n, nb)))
      return false;
    m += mb;
    n += nb;
  }
  return n == name.size();
}

// The base name and the extension, split at the last '.'.
void split_name(std::string_view s, std::string_view* base, std::string_view* ext, bool* dot) {
  const size_t at = s.rfind('.');
  *dot = at != std::string_view::npos;
  *base = *dot ? s.substr(0, at) : s;
  *ext = *dot ? s.substr(at + 1) : std::string_view();
}

// The order a person expects of a listing: by name without regard to case,
// then by the bytes, so that every search gives the same order.
bool listing_order(const DosFound& a, const DosFound& b) {
  const size_t n = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a.name[i]));
    const int y = std::tolower(static_cast<unsigned char>(b.name[i]));
    if (x != y) return x < y;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

}  // namespace

bool dos_mask_matches(std::string_view mask, std::string_view name) {
  std::string_view mb, me, nb, ne;
  bool mdot = false, ndot = false;
  split_name(mask, &mb, &me, &mdot);
  split_name(name, &nb, &ne, &ndot);
  // "name" and "name." are the same DOS name: an empty extension.
  return field_matches(mb, nb) && field_matches(me, ne);
}

void dos_date_time(int64_t unix_seconds, uint16_t* date, uint16_t* time) {
  const time_t t = static_cast<time_t>(unix_seconds);
  std::tm tm{};
  if (::localtime_r(&t, &tm) == nullptr || tm.tm_year < 80) {
    *date = (1 << 5) | 1;  // 1980-01-01 00:00
    *time = 0;
    return;
  }
  if (tm.tm_year > 207) {
    *date = static_cast<uint16_t>(127 << 9 | 12 << 5 | 31);  // 2107-12-31 23:59:58
    *time = static_cast<uint16_t>(23 << 11 | 59 << 5 | 29);
    return;
  }
  *date = static_cast<uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  *time = static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | std::min(tm.tm_sec, 59) / 2);
}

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
  handles.push_back({fd, std::string(path)});
  *handle = static_cast<int>(handles.size()) - 1 + 5;  // 0-4 are the standard devices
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
  handles.push_back({fd, std::string(path)});
  *handle = static_cast<int>(handles.size()) - 1 + 5;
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

int DosFiles::find_first(std::string_view pattern, DosFound* found) {
  if (int e = injected(DosOp::FindFirst, pattern)) return e;
  int err = 0;
  std::string host = host_path(pattern, &err);
  if (err) return err;
  size_t slash = host.rfind('/');
  std::string dir = host.substr(0, slash + 1);
  std::string mask = host.substr(slash + 1);
  dir = resolve_existing(dir);
  // Names are matched in the editor's form, as they will be shown.
  const std::string dos_mask = utf8_name_to_sjis(mask).value_or(std::string());
  search.clear();
  search_next = 0;
  unlisted = 0;
  DIR* d = ::opendir(dir.c_str());
  if (!d)
    return errno == ENOENT || errno == ENOTDIR ? kDosPathNotFound : dos_error_from_errno(errno);
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    // A leading '.' hides a name, as the hidden attribute does on MS-DOS.
    if (name.empty() || name[0] == '.') continue;
    // A '\' in a host name would read as a directory: no DOS name reaches it.
    if (name.find('\\') != std::string::npos) continue;
    struct stat st;
    std::string full = joined(dir, name);
    if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A name the editor cannot write down could only be chosen as another one.
    const auto sjis_name = utf8_name_to_sjis(name);
    if (!sjis_name) {
      ++unlisted;
      continue;
    }
    if (!dos_mask_matches(dos_mask, *sjis_name)) continue;
    DosFound f{*sjis_name, static_cast<uint32_t>(std::min<off_t>(st.st_size, UINT32_MAX))};
    dos_date_time(st.st_mtime, &f.date, &f.time);
    search.push_back(std::move(f));
  }
  ::closedir(d);
  std::sort(search.begin(), search.end(), listing_order);
  return find_next(found);
}

int DosFiles::find_next(DosFound* found) {
  if (search_next >= search.size()) return kDosNoMoreFiles;
  *found = search[search_next++];
  return 0;
}

int DosFiles::free_space_of_dir(const std::string& dir, uint64_t* bytes) {
  if (int e = injected(DosOp::FreeSpace, dir)) return e;
  if (free_space_override >= 0) {
    *bytes = static_cast<uint64_t>(free_space_override);
    return 0;
  }
  struct statvfs sv;
  if (::statvfs(dir.c_str(), &sv) != 0) return dos_error_from_errno(errno);
  *bytes = static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
  return 0;
}

int DosFiles::free_space_at(std::string_view path, uint64_t* bytes) {
  *bytes = 0;
  int err = 0;
  std::string host = host_path(path, &err);
  if (err) return err;
  // The file may be a link to another file system: ask where it leads.
  std::string dir;
  if (follow_links(resolve_existing(host), &dir) != 0) dir = host;
  struct stat st;
  while (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    const size_t slash = dir.find_last_of('/');
    if (slash == std::string::npos) {
      dir = ".";
      break;
    }
    dir = slash == 0 ? "/" : dir.substr(0, slash);
  }
  return free_space_of_dir(dir, bytes);
}

int DosFiles::free_space(int drive, uint64_t* bytes) {
  *bytes = 0;
  std::string dir = working_dir;
  if (drive > 0) {
    char letter = static_cast<char>('A' + drive - 1);
    auto it = drives.find(letter);
    if (it == drives.end()) return kDosPathNotFound;
    dir = it->second;
  }
  return free_space_of_dir(dir, bytes);
}

}  // namespace pk

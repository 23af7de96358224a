// save_file: every whole-file write of the program. Its stages:
//   1. the name to the host file it leads to (case match, then links,
//      followed only where the kernel would follow them);
//   2. what that file is: missing, a device or FIFO, a plain file that may
//      be replaced, or one that must be written in place;
//   3. refuse a read-only file before anything changes;
//   4. replace (safe_save_replace.cpp): clear leftovers of an interrupted
//      save, write a new file beside the target, flush, give it the old
//      mode, rename it over, flush the folder;
//   5. otherwise (safe_save_in_place.cpp) keep a copy of the old content in
//      the backup directory, write in place, and put the old content back
//      if that breaks off.
// The bytes come from a SaveSource a piece at a time (safe_save_stream.cpp).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_files.h"
#include "platform/safe_save_links.h"

namespace pk {
namespace {

// The whole content in memory, as one piece.
class BytesSource : public SaveSource {
 public:
  explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
  int rewind() override {
    done_ = false;
    return 0;
  }
  int next(std::string_view* piece) override {
    *piece = done_ ? std::string_view() : bytes_;
    done_ = true;
    return 0;
  }

 private:
  std::string_view bytes_;
  bool done_ = false;
};

// The user may not write this file: no write bit for anyone (the read-only
// attribute, which root respects too), or no write access for the user.
int read_only_error(const std::string& target, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) return kDosAccessDenied;
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return dos_error_from_errno(errno);
  return 0;
}

}  // namespace

int DosFiles::save_file(std::string_view path, std::string_view bytes, SaveReport* report,
                        unsigned new_file_mode) {
  BytesSource source(bytes);
  return save_file_from(path, source, report, new_file_mode);
}

int DosFiles::save_file_from(std::string_view path, SaveSource& source, SaveReport* report,
                             unsigned new_file_mode) {
  SaveReport local;
  SaveReport& r = report ? *report : local;
  r = {};
  if (int e = injected(DosOp::Create, path)) return e;
  if (path.find_first_of("*?") != std::string_view::npos) return kDosPathNotFound;
  int err = 0;
  const std::string host = host_path(path, &err);
  if (err) return err;
  return save_at(path, resolve_existing(host), source, &r, new_file_mode);
}

int DosFiles::save_host_file(const std::string& host, std::string_view bytes, SaveReport* report) {
  SaveReport local;
  SaveReport& r = report ? *report : local;
  r = {};
  if (int e = injected(DosOp::Create, host)) return e;
  if (host.empty()) return kDosFileNotFound;
  BytesSource source(bytes);
  return save_at(host, host, source, &r, 0);
}

int DosFiles::save_at(std::string_view path, const std::string& host, SaveSource& source,
                      SaveReport* report, unsigned new_file_mode) {
  SaveReport& r = *report;
  // /dev/stdout and its kind name a file this program already holds open:
  // the bytes go out through that descriptor, where the shell pointed it,
  // and no file is put in place of the one it holds.
  if (const int own = own_descriptor(host); own >= 0) {
    r.way = SaveWay::Device;
    r.before_writing = false;
    return write_stream(own, source, path);
  }
  std::string target;
  if (int e = follow_links(host, &target)) return e;
  struct stat st;
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return dos_error_from_errno(errno);
    if (int e = dos_error_for_missing(target); e == kDosPathNotFound) return e;
    bool unused = false;
    return replace_file(path, target, nullptr, source, &r, &unused, new_file_mode);
  }
  if (S_ISDIR(st.st_mode)) return kDosAccessDenied;
  // A device or FIFO is written where it stands.
  if (!S_ISREG(st.st_mode)) return write_device(path, target, source, &r);
  if (int e = read_only_error(target, st)) return e;

  // Renaming a new file over the name is only what the user means when
  // the name is the file's one link and the file is the user's own: else
  // the other links would keep the old map, or the owner would change.
  if (st.st_nlink == 1 && st.st_uid == ::geteuid()) {
    bool fall_back = false;
    const int e = replace_file(path, target, &st, source, &r, &fall_back);
    if (!fall_back) {
      if (e == 0) drop_old_copies(target);
      return e;
    }
  }
  const int e = write_in_place(path, target, source, &r);
  if (e == 0) drop_old_copies(target);
  return e;
}

// Every flush of a save goes through here, the fault hook first, so that a
// test sees each one in its place.
int DosFiles::sync(int fd, DosOp op, std::string_view path) {
  if (int e = injected(op, path)) return e;
  if (::fsync(fd) != 0) return dos_error_from_errno(errno);
  return 0;
}

}  // namespace pk

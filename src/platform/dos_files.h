// MS-DOS-like file services over the host's file system. Every call returns
// an error word: 0 for success, 1..0xFF an MS-DOS error code, 0x100 + n a
// critical error (0x100 write-protected, 0x102 not ready, 0x10C general).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pk {

inline constexpr int kDosFileNotFound = 2;
inline constexpr int kDosPathNotFound = 3;
inline constexpr int kDosTooManyFiles = 4;
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosBadHandle = 6;
inline constexpr int kDosNoMoreFiles = 0x12;
inline constexpr int kCriticalWriteProtected = 0x100;
inline constexpr int kCriticalNotReady = 0x102;
inline constexpr int kCriticalGeneral = 0x10C;

enum class DosOp {
  Create,
  Open,
  Read,
  Write,
  Seek,
  Close,
  Commit,
  Delete,
  Rename,
  FindFirst,
  FreeSpace
};

struct DosFound {
  std::string name;  // as the directory holds it: behind the searched directory it opens this file
  uint32_t size_bytes = 0;
  uint16_t date = 0;  // MS-DOS packed: year - 1980 in bits 9-15, month 5-8, day 0-4
  uint16_t time = 0;  // hours in bits 11-15, minutes 5-10, seconds / 2 in 0-4
};

// A name matches a search mask as on MS-DOS, without regard to case: each
// of the base name and the extension (after the last '.') is matched on
// its own, '?' takes one character (or nothing at the field's end) and '*'
// the rest of its field; a mask without '.' finds only names without one.
// Names of any length are matched by the same rule.
bool dos_mask_matches(std::string_view mask, std::string_view name);

// The packed MS-DOS date and time of a host time stamp, in local time,
// held to what the MS-DOS date can hold (1980 to 2107).
void dos_date_time(int64_t unix_seconds, uint16_t* date, uint16_t* time);

// A fault to inject: called before each operation with the DOS path (or the
// handle's path); a non-zero result is returned instead of doing the call.
// For writes, `*limit_bytes` may be lowered to write only part and then fail.
using DosFaultHook = std::function<int(DosOp op, std::string_view path, int* limit_bytes)>;

class DosFiles {
 public:
  DosFiles();
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  int create(std::string_view path, int* handle);
  int open(std::string_view path, int mode, int* handle);  // mode 0 read, 1 write, 2 both
  int read(int handle, void* buf, int count, int* got);
  int write(int handle, const void* buf, int count, int* wrote);
  int seek(int handle, long offset, int whence, long* position);
  int commit(int handle);  // flush to the medium
  int close(int handle);
  int remove(std::string_view path);
  int rename(std::string_view from, std::string_view to);  // replaces an existing target
  // Plain files only (no directories, no hidden names starting with '.'),
  // in a stable order: by name without regard to case.
  int find_first(std::string_view pattern, DosFound* found);
  int find_next(DosFound* found);
  // drive 0 is the current drive (the working directory), 1 is A: and so on.
  int free_space(int drive, uint64_t* bytes);

  // Host meanings: a drive letter maps to a host directory; names without a
  // drive are relative to the working directory.
  void set_working_dir(std::string host_dir) { working_dir = std::move(host_dir); }
  const std::string& working() const { return working_dir; }
  void map_drive(char letter, std::string host_dir);
  // The host path of a DOS path; error word in *error on failure.
  std::string host_path(std::string_view dos_path, int* error) const;
  // host_path, then each part matched to what exists without regard to case,
  // as open() finds it: the file a program handed this name must use.
  std::string existing_host_path(std::string_view dos_path, int* error) const;

  DosFaultHook fault;
  // When not negative, what free_space reports instead of the disk's figure.
  int64_t free_space_override = -1;

 private:
  int injected(DosOp op, std::string_view path, int* limit = nullptr);
  std::string resolve_existing(const std::string& host) const;

  struct Handle {
    int fd = -1;
    std::string path;
  };
  std::vector<Handle> handles;
  std::map<char, std::string> drives;
  std::string working_dir = ".";
  std::vector<DosFound> search;
  size_t search_next = 0;
};

// The error word for a host errno value.
int dos_error_from_errno(int err);

}  // namespace pk

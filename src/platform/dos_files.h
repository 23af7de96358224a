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

#include "platform/dos_errors.h"

// Only its address passes through here; the users of its fields include
// <sys/stat.h> themselves, so the machine's header does not bring it in.
struct stat;

namespace pk {

// The mode of a file only its user may read: copies of maps kept aside.
inline constexpr unsigned kPrivateFileMode = 0600;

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
  FreeSpace,
  TempCreate,    // save_file's new file beside the target, before the replace
  Backup,        // save_file's copy of the old content, before writing in place
  CommitFolder,  // save_file's flush of the folder, once the new name is in it
  Lock           // take_lock
};

struct DosFound {
  std::string name;  // Shift_JIS: behind the searched directory it opens this file
  uint32_t size_bytes = 0;
  uint16_t date = 0;  // MS-DOS packed: year - 1980 in bits 9-15, month 5-8, day 0-4
  uint16_t time = 0;  // hours in bits 11-15, minutes 5-10, seconds / 2 in 0-4
};

// How save_file reached the file.
enum class SaveWay {
  Replaced,  // a new file renamed over the name: readers see the old or the new whole
  InPlace,   // written into the file itself, after a copy of the old content was kept
  Device     // a device or FIFO, written as it is
};

struct SaveReport {
  SaveWay way = SaveWay::Replaced;
  bool before_writing = true;  // the failure came before any byte of the new content
  // The host path of the copy of the old content, when an in-place write
  // failed part way and the old content could not be put back.
  std::string kept_copy;
  // The disk that ran out of room was the backup directory's, where the
  // copy of the old content goes, not the file's own.
  bool backup_disk_full = false;
};

// The content of a whole-file write, handed over a piece at a time, so
// that a large file never stands whole in memory. A save may start it
// again from the first piece (a replace that finds no room goes on in place).
class SaveSource {
 public:
  virtual ~SaveSource() = default;
  // Back to the first piece: 0 or an error word.
  virtual int rewind() = 0;
  // The next piece in *piece, valid until the next call, an empty one at
  // the end: 0 or an error word.
  virtual int next(std::string_view* piece) = 0;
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
  // in a stable order: by name without regard to case. Names are handed
  // back in Shift_JIS; a host name without a Shift_JIS form is left out.
  int find_first(std::string_view pattern, DosFound* found);
  int find_next(DosFound* found);
  // Names the last search left out because they have no Shift_JIS form.
  int names_without_sjis() const { return unlisted; }
  // drive 0 is the current drive (the working directory), 1 is A: and so on.
  int free_space(int drive, uint64_t* bytes);
  // Free space of the file system that holds (or will hold) the file `path`.
  int free_space_at(std::string_view path, uint64_t* bytes);

  // The one way the program writes a whole file: `bytes` become the file
  // `path` leads to, or nothing changes. A symbolic link is followed to its
  // target. A regular file with one link, owned by the user, is replaced
  // atomically by a new file made beside it (an unpredictable name, created
  // exclusively, never through a link, removed on failure), keeping its
  // mode; leftovers of an interrupted save of the same file go first. A
  // file that cannot be replaced so (hard links, another owner, a directory
  // the user cannot write, no room for a second file) is written in place
  // after a copy of its old content is safe in the backup directory. A
  // device or FIFO is written as it is, never waiting for a reader. A file
  // without write permission for anyone, or for the user, is refused with
  // the access error.
  // `new_file_mode`, when not 0, is the mode a file made anew gets instead
  // of the usual one the umask gives (kPrivateFileMode for copies of maps).
  // A link in a sticky folder anyone may write (/tmp) is followed only when
  // it is the user's or the folder owner's, as the kernel follows links
  // there; another's is refused with the access error. The new content is
  // flushed to the medium before it takes the name, and the folder after.
  int save_file(std::string_view path, std::string_view bytes, SaveReport* report = nullptr,
                unsigned new_file_mode = 0);
  // save_file of what `source` hands over, piece by piece.
  int save_file_from(std::string_view path, SaveSource& source, SaveReport* report = nullptr,
                     unsigned new_file_mode = 0);
  // Whether a file can be made in the folder `path` names a file of: a file
  // of an unpredictable name is made there, exclusively, never through a
  // link and never waiting, and removed again. The file `path` names is
  // never opened. The fault hook sees it as a create of `path`.
  int probe(std::string_view path);
  // The lock that one change of a file shared between editors (the parts
  // library) holds: the file `lock_path`, made when missing and never
  // followed as a link, locked for this editor alone. 0 and the lock in
  // *lock, kDosLockBusy while another editor holds it, or another error
  // word. release_lock lets it go.
  int take_lock(std::string_view lock_path, int* lock);
  void release_lock(int lock);
  // save_file for a name the host gave (a UTF-8 path of the command line,
  // relative to the process's working directory): the same rules.
  int save_host_file(const std::string& host, std::string_view bytes, SaveReport* report = nullptr);
  // Where save_file keeps old content while it writes a file in place.
  void set_backup_dir(std::string host_dir) { backup_dir = std::move(host_dir); }
  const std::string& backup_directory() const { return backup_dir; }

  // Host meanings: a drive letter maps to a host directory; names without a
  // drive are relative to the working directory. Names are Shift_JIS here
  // and UTF-8 on the host.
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
  int add_handle(int fd, std::string_view path);
  std::string resolve_existing(const std::string& host) const;
  int free_space_of_dir(const std::string& dir, uint64_t* bytes);
  int write_all(int fd, SaveSource& source, std::string_view path);
  int write_piece(int fd, std::string_view bytes, std::string_view path);
  int sync(int fd, DosOp op, std::string_view path);
  int save_at(std::string_view path, const std::string& host, SaveSource& source,
              SaveReport* report, unsigned new_file_mode);
  int replace_file(std::string_view path, const std::string& target, const struct stat* old,
                   SaveSource& source, SaveReport* report, bool* fall_back,
                   unsigned new_file_mode = 0);
  int write_in_place(std::string_view path, const std::string& target, SaveSource& source,
                     SaveReport* report);
  int write_device(std::string_view path, const std::string& target, SaveSource& source,
                   SaveReport* report);
  int write_stream(int fd, SaveSource& source, std::string_view path);
  int keep_copy(std::string_view path, const std::string& target, std::string* copy, int* held);
  void drop_old_copies(const std::string& target);

  struct Handle {
    int fd = -1;
    std::string path;
  };
  std::vector<Handle> handles;
  std::map<char, std::string> drives;
  std::string working_dir = ".";
  std::vector<DosFound> search;
  size_t search_next = 0;
  int unlisted = 0;
  std::string backup_dir;
};

// What an error word means, in a few words of English for a command-line
// message: "access denied (a read-only file, a directory or no permission)".
std::string dos_error_text(int error);
// What a failed save_file of a command-line writer says after "cannot
// write NAME: ": the error, the disk that is full, where the old content is.
std::string save_error_text(int error, const SaveReport& report, const DosFiles& files);
// The error word for a host errno value.
int dos_error_from_errno(int err);
// The error word of ENOENT for the host path `host`: "path not found" when
// a directory on the way is missing, else "file not found".
int dos_error_for_missing(const std::string& host);
// Where the symbolic links that `host` names lead, link after link, to a
// name that is not a link (or does not exist yet); an error word for a
// loop or an unreadable link.
int follow_links(const std::string& host, std::string* target);

}  // namespace pk

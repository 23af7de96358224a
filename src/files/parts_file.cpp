#include "files/parts_file.h"

#include <cstdlib>
#include <optional>

#include "platform/dos_files.h"

namespace pk {
namespace {

// The lock file's name: the library's with the extension "lck".
std::string lock_path_of(const std::string& parts_path) {
  const size_t dot = parts_path.find_last_of(".\\/:");
  const bool has_ext = dot != std::string::npos && parts_path[dot] == '.';
  return (has_ext ? parts_path.substr(0, dot) : parts_path) + ".lck";
}

// The library's whole records, read from its start one at a time, with one
// left out or one more at the end: the content of the changed library.
class RecordSource : public SaveSource {
 public:
  RecordSource(DosFiles& dos, int handle) : dos_(dos), handle_(handle) {}
  void leave_out(int index) { skip_ = index; }
  void add_at_end(const PartImage& image) { extra_ = image; }

  int rewind() override {
    index_ = 0;
    ended_ = false;
    extra_given_ = false;
    return handle_ >= 0 ? dos_.seek(handle_, 0, 0, nullptr) : 0;
  }
  int next(std::string_view* piece) override {
    for (;;) {
      if (!read_record(&record_)) break;
      if (index_++ == skip_) continue;
      *piece = view(record_);
      return 0;
    }
    if (extra_ && !extra_given_) {
      extra_given_ = true;
      *piece = view(*extra_);
      return 0;
    }
    *piece = {};
    return 0;
  }
  // The next whole record; false from the end on, where bytes after the
  // last whole record are left out. Nothing is read past the end: written
  // in place, the file grows there by what this source hands over.
  bool read_record(PartImage* image) {
    int got = 0;
    ended_ = ended_ || handle_ < 0 ||
             dos_.read(handle_, image->data(), kPartRecordBytes, &got) != 0 ||
             got != kPartRecordBytes;
    return !ended_;
  }

 private:
  static std::string_view view(const PartImage& image) {
    return {reinterpret_cast<const char*>(image.data()), image.size()};
  }
  DosFiles& dos_;
  int handle_;
  int skip_ = -1;
  int index_ = 0;
  bool ended_ = false;
  std::optional<PartImage> extra_;
  bool extra_given_ = false;
  PartImage record_{};
};

// The library open for reading while a change is made, closed after.
// A library that does not exist yet holds no records.
class OpenLibrary {
 public:
  OpenLibrary(DosFiles& dos, const std::string& path) : dos_(dos) {
    error_ = dos_.open(path, 0, &handle_);
    if (error_ == kDosFileNotFound) error_ = 0;
  }
  ~OpenLibrary() {
    if (handle_ >= 0) dos_.close(handle_);
  }
  OpenLibrary(const OpenLibrary&) = delete;
  OpenLibrary& operator=(const OpenLibrary&) = delete;
  int error() const { return error_; }
  int handle() const { return handle_; }

 private:
  DosFiles& dos_;
  int handle_ = -1;
  int error_ = 0;
};

// The lock held for as long as this lives.
struct HeldLock {
  DosFiles& dos;
  int handle = -1;
  ~HeldLock() {
    if (handle >= 0) dos.release_lock(handle);
  }
};

}  // namespace

PartsFile::PartsFile(DosFiles& dos, std::string parts_path)
    : dos_(dos), path_(std::move(parts_path)), lock_path_(lock_path_of(path_)) {}

int PartsFile::lock(const LockWait& wait, int* handle) {
  for (;;) {
    const int e = dos_.take_lock(lock_path_, handle);
    if (e != kDosLockBusy) return e;
    if (!wait || !wait()) return e;
  }
}

int PartsFile::add(const PartImage& image, const LockWait& wait) {
  HeldLock held{dos_};
  if (int e = lock(wait, &held.handle)) return e;
  OpenLibrary library(dos_, path_);
  if (library.error()) return library.error();
  RecordSource content(dos_, library.handle());
  content.add_at_end(image);
  return dos_.save_file_from(path_, content);
}

int PartsFile::remove(const PartImage& shown, int number, const LockWait& wait) {
  HeldLock held{dos_};
  if (int e = lock(wait, &held.handle)) return e;
  OpenLibrary library(dos_, path_);
  if (library.error()) return library.error();
  RecordSource content(dos_, library.handle());
  if (int e = content.rewind()) return e;
  int nearest = -1;
  PartImage record;
  for (int i = 0; content.read_record(&record); ++i) {
    if (record != shown) continue;
    if (nearest < 0 || std::abs(i - (number - 1)) < std::abs(nearest - (number - 1))) nearest = i;
  }
  if (nearest < 0) return 0;
  content.leave_out(nearest);
  return dos_.save_file_from(path_, content);
}

}  // namespace pk

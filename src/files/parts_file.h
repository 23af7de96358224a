// The parts library file as the editors share it: each change is one
// record added or one record taken out, made while this editor alone holds
// the library's lock, on the library as it stands then (another editor may
// have changed it since it was shown), and written whole through the safe
// writer a record at a time, so the library never stands whole in memory.
#pragma once

#include <functional>
#include <string>

#include "files/parts_record.h"

namespace pk {

class DosFiles;

// Called while another editor holds the lock: waits a moment and says
// whether to try again. Empty: never wait.
using LockWait = std::function<bool()>;

class PartsFile {
 public:
  // The library `parts_path` names (a DOS path), its lock file beside it.
  PartsFile(DosFiles& dos, std::string parts_path);

  // `image` after the last whole record. The error word, 0 when written.
  int add(const PartImage& image, const LockWait& wait = {});
  // Takes out the record the user saw as record `number` (from 1) holding
  // `shown`: of the records holding it now, the one nearest that place, so
  // that a part another editor added or deleted meanwhile does not shift
  // which one goes. None left holding it: nothing changes. The last part
  // taken out leaves an empty library, written like any other change.
  int remove(const PartImage& shown, int number, const LockWait& wait = {});

 private:
  int lock(const LockWait& wait, int* handle);

  DosFiles& dos_;
  std::string path_;
  std::string lock_path_;
};

}  // namespace pk

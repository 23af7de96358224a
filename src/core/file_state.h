// The map file in hand: its name, whether it is known, the data directory
// and the outcome flags of the file operations. The core's undo, start-up,
// exit and info file read it too, so it lives with the core.
#pragma once

#include <cstdint>
#include <string>

namespace pk {

struct FileState {
  // CurrentFileName: the data directory (up to 28 bytes) and the typed name
  // (up to 40), Shift_JIS; longer when it came from the command line. Replaced as soon as a name is
  // typed, and kept when the save or load of it fails.
  std::string current_name;
  uint8_t name_known = 0;      // FileNameKnown: 1 after a save or load succeeded
  uint8_t save_cancelled = 0;  // SaveCancelled: 0xFF when the save's name entry got Return alone
  int disk_error = 0;          // DiskError: 0, an MS-DOS code, or 0x100 + a critical error code
  // An editor name typed for the launch that the settings' 12 bytes cannot
  // hold: used for this run only.
  std::string editor_this_run;
};

}  // namespace pk

// Writing a whole file so that a reader, a crash or a full disk never
// leaves half of it: the bytes go to a temporary file beside the target,
// are flushed to the disk and renamed over the target in one step.
#pragma once

#include <string>
#include <string_view>

namespace pk {

// True when `path` now holds exactly `bytes`; otherwise the old file (if
// any) is untouched, no temporary file is left and *error says why.
bool write_file_atomically(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace pk

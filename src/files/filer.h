// The simple filer: picks one file from those matching a name with '*'.
#pragma once

#include <cstdint>

namespace pk {

struct Editor;

inline constexpr uint8_t kFilerCancelled = 0xFF;

// Lists the files matching CurrentFileName; on a choice replaces the part
// after the first `prefix_bytes` bytes with the chosen name and returns 0,
// else returns kFilerCancelled.
uint8_t run_filer(Editor& ed, int prefix_bytes);

}  // namespace pk

#include "core/lock_mode.h"

#include "core/editor.h"

namespace pk {

std::string_view lock_label(uint8_t mode) {
  switch (mode) {
    case kLockVertical: return "\x1b[45m V-Lock \x1b[0m";
    case kLockHorizontal: return "\x1b[44m H-Lock \x1b[0m";
    default: return "\x1b[46m  Free  \x1b[0m";
  }
}

// Not built yet: the lock box answers nothing.
void select_lock_mode(Editor&) {}

}  // namespace pk

#include "tools/sheet_shift.h"

namespace pk {

// The sheet shifts are not built yet.
void shift_left(Editor&) {}
void shift_right(Editor&) {}
void shift_up(Editor&) {}
void shift_down(Editor&) {}

}  // namespace pk

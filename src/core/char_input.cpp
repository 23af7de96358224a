#include "core/char_input.h"

#include "core/editor.h"

namespace pk {

// Not built yet.
void character_input(Editor&) {}

}  // namespace pk

#include "core/help.h"

#include "core/editor.h"

namespace pk {

// Not built yet: the Help box answers nothing.
void show_help(Editor&) {}

}  // namespace pk

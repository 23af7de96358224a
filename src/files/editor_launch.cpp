#include "files/editor_launch.h"

namespace pk {

// The external editor launch is not built yet.
void launch_editor(Editor&) {}

}  // namespace pk

#include "core/editor.h"
#include "files/file_state.h"

namespace pk {

// The external editor launch is not built yet.
void launch_editor(Editor&) {}

}  // namespace pk

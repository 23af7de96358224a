#include "colour/colour_state.h"
#include "core/editor.h"

namespace pk {

// The colour panel and the ruled lines are not built yet.
void redraw_background(Editor&) {}
void clear_background(Editor&) {}
void colour_settings(Editor&) {}

}  // namespace pk

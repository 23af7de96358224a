#include "colour/colour_panel.h"

namespace pk {

// The colour panel is not built yet.
void colour_settings(Editor&) {}

}  // namespace pk

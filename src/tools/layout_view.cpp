#include "tools/layout_view.h"

namespace pk {

// The layout view is not built yet.
void layout_view(Editor&) {}
void draw_layout_image(Editor&) {}

}  // namespace pk

#include "colour/background.h"

namespace pk {

// The background and the ruled lines are not built yet.
void erase_ruled_lines(Editor&) {}
void draw_ruled_lines(Editor&) {}
void draw_fixed_ruled_lines(Editor&) {}
void apply_background(Editor&) {}
void reset_background(Editor&) {}
void redraw_background(Editor&) {}
void clear_background(Editor&) {}

}  // namespace pk

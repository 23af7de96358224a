// The layout view: the whole sheet as a small graphics image.
#pragma once

namespace pk {

struct Editor;

// Returns when the right button has been pressed and released.
void layout_view(Editor& ed);
// The frame, the field and one dot per drawn cell.
void draw_layout_image(Editor& ed);

}  // namespace pk

// The graphics background behind the text: palette entry 0 and the grid
// of ruled lines, drawn at start and cleared at the exit.
#pragma once

namespace pk {

struct Editor;

// The grid erased in all three planes.
void erase_ruled_lines(Editor& ed);
// The grid erased, then drawn in the plane of the setting.
void draw_ruled_lines(Editor& ed);
// The grid erased, then drawn in the green plane whatever the setting.
void draw_fixed_ruled_lines(Editor& ed);
// Analog mode on, palette entry 0 from the settings, then the ruled lines.
void apply_background(Editor& ed);
// Analog mode on, palette entry 0 black, the ruled lines erased.
void reset_background(Editor& ed);
// The background as start-up draws it, by the palette flag and GRPH.
void redraw_background(Editor& ed);
// The background taken away, by the palette flag and GRPH.
void clear_background(Editor& ed);

}  // namespace pk

// The graphics background behind the text: palette entry 0 and the ruled
// lines, drawn at start and cleared at the exit.
#pragma once

namespace pk {

struct ColourState {};

struct Editor;

void redraw_background(Editor& ed);
void clear_background(Editor& ed);
void colour_settings(Editor& ed);

}  // namespace pk

// The colour panel: the background levels and the ruled-line plane set
// from the half-width sub-menu.
#pragma once

namespace pk {

struct Editor;

// Acts only on a left click on the colour entry of row 24; keeps every
// value of its caller, ToolMode included.
void colour_settings(Editor& ed);

}  // namespace pk

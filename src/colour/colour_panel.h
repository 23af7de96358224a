// The colour panel: the background levels and the ruled-line plane set
// from the half-width sub-menu.
#pragma once

#include "core/covered_box.h"

namespace pk {

struct Editor;

// Acts only on a left click on the colour entry of row 24; keeps every
// value of its caller, ToolMode included. The panel clears the rows of the
// sub-menu's palette box itself and puts the box back when it closes.
void colour_settings(Editor& ed, const CoveredBox& palette_box);

}  // namespace pk

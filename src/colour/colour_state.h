// The colour panel keeps nothing of its own: the background levels and the
// ruled-line plane live in the settings block.
#pragma once

namespace pk {

struct ColourState {};

}  // namespace pk

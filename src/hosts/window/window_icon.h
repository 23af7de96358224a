// The window's icon: the logo of the start screen ("PLOTKIT", 80 x 16
// pixels at the top right of the graphics) in two lines, "PLOT" over
// "KIT", white on the blue-grey of the map's background. The installed
// icon of the desktop entry is the same picture.
#pragma once

#include <cstdint>
#include <vector>

namespace pk {

class Machine;

namespace win {

inline constexpr int kIconPx = 64;

// kIconPx x kIconPx pixels, 0x00RRGGBB; empty while the graphics hold no logo.
std::vector<uint32_t> icon_pixels(const Machine& m);

}  // namespace win
}  // namespace pk

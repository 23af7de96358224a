// The graphics planes, the display control and the analog palette, with
// the graphics BIOS calls the editor makes.
#include "platform/machine.h"

#include <algorithm>

namespace pk {

// Every change to the graphics state raises the generation, even when the value set is the one
// already there, so a change in the count need not mean a changed picture.
void Machine::graphics_show() {
  graphics.shown = true;
  ++graphics.generation;
}

void Machine::graphics_hide() {
  graphics.shown = false;
  ++graphics.generation;
}

void Machine::graphics_mode_640x400() {
  graphics.mode_640x400 = true;
  ++graphics.generation;
}

// A segment that gives a negative plane index, or an offset outside the plane, reads as 0 instead
// of indexing past the array.
uint8_t Machine::plane_read(uint16_t segment, int offset) const {
  int p = plane_index(segment);
  if (p < 0 || offset < 0 || offset >= kPlaneBytes) return 0;
  return graphics.planes[p][offset];
}

void Machine::set_analog_mode(bool on) {
  graphics.analog_mode = on;
  ++graphics.generation;
}

// Levels keep their low four bits, so 0x1F becomes 15 and 16 becomes 0; an entry outside 0 to 15
// changes nothing, the generation included.
void Machine::set_palette(int entry, PaletteEntry levels) {
  if (entry < 0 || entry > 15) return;
  graphics.palette[entry] = {static_cast<uint8_t>(levels.green & 15),
                             static_cast<uint8_t>(levels.red & 15),
                             static_cast<uint8_t>(levels.blue & 15)};
  ++graphics.generation;
}

void Machine::graphics_dot(int x, int y, int colour) {
  if (x < 0 || x >= kGraphicsWidthPx || y < 0 || y >= kGraphicsHeightPx) return;
  // Eight dots share a byte, leftmost in the top bit: x = 10, y = 2 gives offset 161 and mask
  // 0x20.
  int offset = y * 80 + x / 8;
  uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
  // Bit p of the colour sets or clears the dot in plane p, so colour 5 sets planes 0 and 2 and
  // clears plane 1.
  for (int p = 0; p < 3; ++p) {
    auto& byte = graphics.planes[p][offset];
    if (colour & (1 << p)) {
      byte |= mask;
    } else {
      byte &= static_cast<uint8_t>(~mask);
    }
  }
  ++graphics.generation;
}

void Machine::graphics_view(int x1, int y1, int x2, int y2, int area_colour, int border_colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clamping comes before the border test, so a side beyond the screen is drawn along the screen's
  // edge.
  x1 = std::clamp(x1, 0, kGraphicsWidthPx - 1);
  x2 = std::clamp(x2, 0, kGraphicsWidthPx - 1);
  y1 = std::clamp(y1, 0, kGraphicsHeightPx - 1);
  y2 = std::clamp(y2, 0, kGraphicsHeightPx - 1);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      bool border = x == x1 || x == x2 || y == y1 || y == y2;
      graphics_dot(x, y, border ? border_colour : area_colour);
    }
  }
}

}  // namespace pk

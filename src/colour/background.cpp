// The graphics background: palette entry 0 behind the text, and the grid
// of ruled lines that marks every eighth column and every third line of the
// edit window, written straight into one graphics plane.
#include "colour/background.h"

#include "core/editor.h"

namespace pk {
namespace {

constexpr int kRowBytes = kGraphicsWidthPx / 8;

// Vertical dotted lines: one in the middle of text columns 0, 8, ... 72
// (bit 4 of byte 8k), a dot on every third pixel row from 28 to 274.
constexpr int kVerticalLines = 10;
constexpr int kFirstDotRowPx = 28;
constexpr int kLastDotRowPx = 274;
constexpr int kDotRowStepPx = 3;
constexpr uint8_t kDotBits = 0x10;

// Horizontal dashed lines through the middle of screen rows 2, 5, 8, 11
// and 14, four pixels on and four off over bytes 0 to 78.
constexpr int kDashRowsPx[] = {39, 87, 135, 183, 231};
constexpr int kDashBytes = 79;
constexpr uint8_t kDashBits = 0xF0;

constexpr uint16_t kAllPlanes[] = {kPlaneBlue, kPlaneRed, kPlaneGreen};

// Writes the grid into one plane; with `on` false, zeros over the same
// bytes (a dot is its byte and the next, as it is written).
void write_grid(Machine& pc, uint16_t plane, bool on) {
  for (int k = 0; k < kVerticalLines; ++k) {
    for (int y = kFirstDotRowPx; y <= kLastDotRowPx; y += kDotRowStepPx) {
      const int offset = y * kRowBytes + 8 * k;
      pc.plane_write(plane, offset, on ? kDotBits : 0);
      pc.plane_write(plane, offset + 1, 0);
    }
  }
  for (int y : kDashRowsPx)
    for (int b = 0; b < kDashBytes; ++b)
      pc.plane_write(plane, y * kRowBytes + b, on ? kDashBits : 0);
}

// Every background operation draws with the display off and shows it again.
template <typename Draw>
void with_graphics_hidden(Machine& pc, Draw draw) {
  pc.graphics_hide();
  pc.graphics_mode_640x400();
  draw();
  pc.graphics_show();
}

void set_background_colour(Machine& pc, PaletteEntry levels) {
  pc.set_analog_mode(true);
  pc.set_palette(0, levels);
}

void draw_grid_in(Editor& ed, uint16_t plane) {
  erase_ruled_lines(ed);
  with_graphics_hidden(ed.pc, [&] { write_grid(ed.pc, plane, true); });
}

}  // namespace

void erase_ruled_lines(Editor& ed) {
  with_graphics_hidden(ed.pc, [&] {
    for (uint16_t plane : kAllPlanes) write_grid(ed.pc, plane, false);
  });
}

void draw_ruled_lines(Editor& ed) { draw_grid_in(ed, ed.settings.rule_plane()); }

void draw_fixed_ruled_lines(Editor& ed) { draw_grid_in(ed, kPlaneGreen); }

void apply_background(Editor& ed) {
  const auto& b = ed.settings.bytes;
  with_graphics_hidden(ed.pc, [&] {
    set_background_colour(ed.pc, {b[SettingsBlock::kBackGreen], b[SettingsBlock::kBackRed],
                                  b[SettingsBlock::kBackBlue]});
  });
  draw_ruled_lines(ed);
}

void reset_background(Editor& ed) {
  with_graphics_hidden(ed.pc, [&] { set_background_colour(ed.pc, {0, 0, 0}); });
  erase_ruled_lines(ed);
}

void redraw_background(Editor& ed) {
  if (ed.startup.palette_flag == 0) {
    apply_background(ed);
  } else if (ed.startup.grph_held) {
    draw_fixed_ruled_lines(ed);
  }
}

void clear_background(Editor& ed) {
  if (ed.startup.palette_flag == 0) {
    reset_background(ed);
  } else if (ed.startup.grph_held) {
    erase_ruled_lines(ed);
  }
}

}  // namespace pk

// What the colour tests look at: the ruled-line grid's bytes in the planes,
// the background in palette entry 0, and the sub-menu's colour panel opened
// as a user opens it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "rig.h"

namespace pk::test {

using Planes = std::array<std::vector<uint8_t>, 3>;

inline constexpr uint16_t kPlaneSegments[] = {kPlaneBlue, kPlaneRed, kPlaneGreen};

// The grid's bytes: what each holds when drawn (a dot's second byte is 0).
inline std::vector<std::pair<int, uint8_t>> grid_bytes() {
  std::vector<std::pair<int, uint8_t>> out;
  for (int k = 0; k < 10; ++k) {
    for (int y = 28; y <= 274; y += 3) {
      out.push_back({y * 80 + 8 * k, 0x10});
      out.push_back({y * 80 + 8 * k + 1, 0x00});
    }
  }
  for (int y : {39, 87, 135, 183, 231})
    for (int b = 0; b <= 78; ++b) out.push_back({y * 80 + b, 0xF0});
  return out;
}

// The planes of a start-up that draws no background: the logo alone.
inline Planes planes_without_grid() {
  Rig rig({.palette_available = false});
  rig.start();
  return rig.machine().graphics.planes;
}

// Every byte of the planes as `expected` says; the first difference named.
inline void expect_planes(const Machine& m, const Planes& expected) {
  for (int p = 0; p < 3; ++p) {
    int wrong = 0, first = -1;
    for (int i = 0; i < kPlaneBytes; ++i)
      if (m.graphics.planes[p][i] != expected[p][i] && wrong++ == 0) first = i;
    EXPECT_EQ(wrong, 0) << "plane " << std::hex << kPlaneSegments[p] << std::dec << ": " << wrong
                        << " bytes wrong, the first at x " << first % 80 * 8 << ", y "
                        << first / 80;
  }
}

// The grid in exactly `plane` (0 for none) over `before`: every grid byte
// as drawn there and zero in the other planes, every other byte untouched.
inline void expect_grid(const Machine& m, uint16_t plane, const Planes& before) {
  Planes expected = before;
  for (int p = 0; p < 3; ++p)
    for (auto [offset, bits] : grid_bytes())
      expected[p][offset] = kPlaneSegments[p] == plane ? bits : 0;
  expect_planes(m, expected);
}

inline void expect_palette0(const Machine& m, PaletteEntry levels) {
  const PaletteEntry& e = m.graphics.palette[0];
  EXPECT_EQ(e.green, levels.green);
  EXPECT_EQ(e.red, levels.red);
  EXPECT_EQ(e.blue, levels.blue);
}

inline std::string info_path(const Rig& rig) { return rig.program_dir() + "/plotkit.usr"; }

// An info file with these levels and plane, the rest the defaults.
inline void write_colours(const Rig& rig, uint8_t green, uint8_t red, uint8_t blue,
                          uint16_t plane) {
  SettingsBlock block = default_settings();
  block.bytes[SettingsBlock::kBackGreen] = green;
  block.bytes[SettingsBlock::kBackRed] = red;
  block.bytes[SettingsBlock::kBackBlue] = blue;
  block.set_rule_plane(plane);
  Rig::write_file(info_path(rig), std::string(block.bytes.begin(), block.bytes.end()));
}

// The sub-menu (half-width palette) from the main menu.
inline void open_sub_menu(Rig& rig) { rig.click(22, 45); }
// The colour panel from the sub-menu's 色変更 entry.
inline void open_colour_panel(Rig& rig) {
  open_sub_menu(rig);
  rig.click(24, 4);
}

}  // namespace pk::test

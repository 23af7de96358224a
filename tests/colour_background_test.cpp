// The graphics background: palette entry 0 and the ruled-line grid drawn at
// start, by the palette flag, the /M switch and GRPH, and taken away at the
// exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "rig.h"

namespace pk::test {
namespace {

using Planes = std::array<std::vector<uint8_t>, 3>;

constexpr uint16_t kPlanes[] = {kPlaneBlue, kPlaneRed, kPlaneGreen};

// The grid's bytes: what each holds when drawn (a dot's second byte is 0).
std::vector<std::pair<int, uint8_t>> grid_bytes() {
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
Planes planes_without_grid() {
  Rig rig({.palette_available = false});
  rig.start();
  return rig.machine().graphics.planes;
}

// The grid in exactly `plane` (0 for none) over `before`: every grid byte
// as drawn there and zero in the other planes, every other byte untouched.
void expect_grid(const Machine& m, uint16_t plane, const Planes& before) {
  Planes expected = before;
  for (int p = 0; p < 3; ++p)
    for (auto [offset, bits] : grid_bytes()) expected[p][offset] = kPlanes[p] == plane ? bits : 0;
  for (int p = 0; p < 3; ++p) {
    int wrong = 0, first = -1;
    for (int i = 0; i < kPlaneBytes; ++i)
      if (m.graphics.planes[p][i] != expected[p][i] && wrong++ == 0) first = i;
    EXPECT_EQ(wrong, 0) << "plane " << std::hex << kPlanes[p] << ": first wrong byte at "
                        << std::dec << first;
  }
}

void expect_palette0(const Machine& m, PaletteEntry levels) {
  const PaletteEntry& e = m.graphics.palette[0];
  EXPECT_EQ(e.green, levels.green);
  EXPECT_EQ(e.red, levels.red);
  EXPECT_EQ(e.blue, levels.blue);
}

// An info file with these levels and plane, the rest the defaults.
void write_colours(const Rig& rig, uint8_t green, uint8_t red, uint8_t blue, uint16_t plane) {
  SettingsBlock block = default_settings();
  block.bytes[SettingsBlock::kBackGreen] = green;
  block.bytes[SettingsBlock::kBackRed] = red;
  block.bytes[SettingsBlock::kBackBlue] = blue;
  block.set_rule_plane(plane);
  Rig::write_file(rig.program_dir() + "/plotkit.usr",
                  std::string(block.bytes.begin(), block.bytes.end()));
}

bool planes_all_zero(const Machine& m) {
  for (const auto& plane : m.graphics.planes)
    for (uint8_t b : plane)
      if (b) return false;
  return true;
}

}  // namespace

// Which background start-up draws: the analog palette in use shows the
// levels and the grid in the plane of the settings; without it only GRPH
// brings the grid, always green, and the palette is left alone. /M inverts
// the palette's use either way. The exit takes it all away again.
TEST(Background, StartAndExitByPaletteAndGrph) {
  struct Case {
    const char* name;
    bool palette_available;
    bool slash_m;
    bool grph;
    uint16_t grid;      // 0: no grid
    bool levels_shown;  // palette entry 0 from the settings
  };
  const Case cases[] = {
      {"palette", true, false, false, kPlaneBlue, true},
      {"palette, GRPH changes nothing", true, false, true, kPlaneBlue, true},
      {"palette turned off by /M", true, true, false, 0, false},
      {"/M and GRPH", true, true, true, kPlaneGreen, false},
      {"no palette", false, false, false, 0, false},
      {"no palette, GRPH", false, false, true, kPlaneGreen, false},
      {"no palette, /M turns it on", false, true, false, kPlaneBlue, true},
  };
  const Planes before = planes_without_grid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig({.grph = c.grph, .palette_available = c.palette_available});
    write_colours(rig, 3, 9, 12, kPlaneBlue);
    rig.start(c.slash_m ? std::vector<std::string>{"/M"} : std::vector<std::string>{});
    const Machine& m = rig.machine();
    expect_grid(m, c.grid, before);
    expect_palette0(m, c.levels_shown ? PaletteEntry{3, 9, 12} : PaletteEntry{0, 0, 0});
    EXPECT_EQ(m.graphics.analog_mode, c.levels_shown);
    EXPECT_TRUE(m.graphics.shown);

    rig.esc();
    ASSERT_TRUE(rig.exited());
    EXPECT_TRUE(planes_all_zero(m)) << "the grid and the logo are gone";
    expect_palette0(m, {0, 0, 0});
    EXPECT_TRUE(m.graphics.shown);
  }
}

// The defaults: 7, 7, 10 behind the text and the grid in the red plane.
TEST(Background, DefaultsWithoutAnInfoFile) {
  const Planes before = planes_without_grid();
  Rig rig;
  rig.start();
  expect_grid(rig.machine(), kPlaneRed, before);
  expect_palette0(rig.machine(), {7, 7, 10});
}

// A plane word that names none of the three planes draws no grid and
// writes nowhere else.
TEST(Background, UnknownPlaneWordDrawsNothing) {
  const Planes before = planes_without_grid();
  Rig rig;
  write_colours(rig, 7, 7, 10, 0x1234);
  rig.start();
  expect_grid(rig.machine(), 0, before);
  expect_palette0(rig.machine(), {7, 7, 10});
}

}  // namespace pk::test

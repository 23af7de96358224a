// The graphics background: palette entry 0 and the ruled-line grid drawn at
// start, by the palette flag, the /M switch and GRPH, and taken away at the
// exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colour_support.h"

namespace pk::test {
namespace {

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

// A plane word from the info file that names none of the three planes
// draws no grid and writes nowhere else.
TEST(Background, UnknownPlaneWordDrawsNothing) {
  const Planes before = planes_without_grid();
  Rig rig;
  write_colours(rig, 7, 7, 10, 0x1234);
  rig.start();
  expect_grid(rig.machine(), 0, before);
  expect_palette0(rig.machine(), {7, 7, 10});
  // The panel shows such a plane's entry plainly; the next plane is blue.
  open_colour_panel(rig);
  EXPECT_EQ(rig.screen_attr(18, 54), kAttrNormal);
  rig.click(18, 56);
  EXPECT_EQ(rig.ed().settings.rule_plane(), kPlaneBlue);
  expect_grid(rig.machine(), kPlaneBlue, before);
}

}  // namespace pk::test

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/screen_frame.h"
#include "hosts/common/screen_dump.h"
#include "rig.h"

namespace pk::test {
namespace {

std::string golden(const std::string& name) {
  std::ifstream f(std::string(PLOTKIT_TEST_DATA) + "/golden/" + name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The fixed rows of the frame as a person sees them: status bar, rules,
// the arrow row and the menu box.
std::string frame_rows(const Rig& rig) {
  std::string out;
  for (int row : {0, 1, 17, 18, 19, 20, 21, 22, 23}) out += rig.screen_row(row) + "\n";
  return out;
}

TEST(Frame, MatchesGoldenDump) {
  Rig rig;
  rig.start();
  EXPECT_EQ(frame_rows(rig), golden("frame.txt"));
}

// The colours of the frame: the arrows and the title in reverse, Help on
// red, the lock box on cyan, everything else (the menu box, the rules, the
// line number's cells) normal white.
TEST(Frame, AttributesAsDrawn) {
  struct Span {
    int row, first, last;
    uint16_t attr;
  };
  const Span spans[] = {
      {0, 0, 1, 0xE5},   {0, 2, 5, 0xE1},   {0, 6, 9, 0x45},   {0, 10, 17, 0xA5},
      {0, 18, 19, 0xE1}, {0, 20, 68, 0xE5}, {0, 69, 79, 0xE1}, {1, 0, 79, 0xE1},
      {17, 0, 79, 0xE1}, {18, 0, 1, 0xE5},  {18, 2, 79, 0xE1}, {19, 0, 79, 0xE1},
      {20, 0, 79, 0xE1}, {21, 0, 79, 0xE1}, {22, 0, 79, 0xE1}, {23, 0, 79, 0xE1},
  };
  Rig rig;
  rig.start();
  for (const auto& s : spans)
    for (int col = s.first; col <= s.last; ++col)
      EXPECT_EQ(rig.screen_attr(s.row, col), s.attr) << "row " << s.row << " col " << col;
}

// The logo: five 16 x 16 tiles at x 560..639, y 0..15, the same bits in
// the blue, red and green planes, each tile showing something.
TEST(Frame, LogoTilesInAllThreePlanes) {
  Rig rig;
  rig.start();
  const Machine& m = rig.machine();
  EXPECT_TRUE(m.graphics.shown);
  EXPECT_TRUE(m.graphics.mode_640x400);
  for (int tile = 0; tile < 5; ++tile) {
    int lit = 0;
    for (int y = 0; y < 16; ++y) {
      for (int half = 0; half < 2; ++half) {
        const int offset = y * 80 + 70 + tile * 2 + half;
        const uint8_t blue = m.plane_read(kPlaneBlue, offset);
        EXPECT_EQ(m.plane_read(kPlaneRed, offset), blue) << "tile " << tile << " y " << y;
        EXPECT_EQ(m.plane_read(kPlaneGreen, offset), blue) << "tile " << tile << " y " << y;
        lit += __builtin_popcount(blue);
      }
    }
    EXPECT_GT(lit, 0) << "tile " << tile;
  }
}

// The menu box is one string without a line break: each row reaches the
// next by the wrap at column 80, and the last one ends without scrolling.
TEST(Frame, MenuBoxIsOneStringThatWraps) {
  const std::string box = menu_box();
  EXPECT_EQ(box.find_first_of("\r\n"), std::string::npos);
  Machine m;  // function-key line shown: row 23 is the console's last row
  m.move_cursor(18, 0);
  m.print_text("above");
  m.move_cursor(19, 0);
  m.print_text(box);
  // The golden frame holds rows 0, 1, 17 and 18 before the box.
  std::string want = golden("frame.txt");
  for (int skip = 0; skip < 4; ++skip) want.erase(0, want.find('\n') + 1);
  std::string shown;
  for (int row = 19; row <= 23; ++row) shown += screen_row_utf8(m, row) + "\n";
  EXPECT_EQ(shown, want);
  EXPECT_EQ(screen_row_utf8(m, 18, 0, 5), "above");
  EXPECT_EQ(screen_row_utf8(m, 21, 0, 10), "│         ");
}

}  // namespace
}  // namespace pk::test

// The layout view (レイアウト): the whole sheet as a small graphics image in a
// frame, one dot pair per drawn cell, following the shifts made inside it,
// and the screen and the graphics as before once it closes.
#include <gtest/gtest.h>

#include <string>

#include "colour_support.h"

namespace pk::test {
namespace {

constexpr int kLayoutCol = 70;  // inside the command bar's レイアウト label
constexpr int kLeftCol = 33;

// The planes as the view must leave them over `before`: the frame in colour
// 0, the field in colour 7, and colour 0 at both dots of every cell whose
// low byte is not a blank.
Planes expected_image(const Planes& before, const Sheet& sheet) {
  Planes out = before;
  auto set = [&](int x, int y, int colour) {
    const int offset = y * 80 + x / 8;
    const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
    for (int p = 0; p < 3; ++p)
      out[p][offset] =
          static_cast<uint8_t>(colour & (1 << p) ? out[p][offset] | mask : out[p][offset] & ~mask);
  };
  for (int y = 49; y <= 165; ++y)
    for (int x = 539; x <= 622; ++x) set(x, y, x == 539 || x == 622 || y == 49 || y == 165 ? 0 : 7);
  for (int line = 1; line <= kSheetLines; ++line)
    for (int col = 0; col < kSheetCols; ++col)
      if ((sheet.at(line, col) & 0xFF) != 0x20) {
        set(541 + col, 51 + 2 * (line - 1), 0);
        set(541 + col, 52 + 2 * (line - 1), 0);
      }
  return out;
}

// A known sheet: a road across line 30, a house at the top left, a
// full-width character and a space on line 57, and a full-width character
// of JIS row 0x40, whose halves' low bytes are 0x20 and so stay empty.
void draw_known_sheet(Rig& rig) {
  rig.set_sheet_text(30, 0, std::string(80, '='));
  rig.set_sheet_text(1, 0, "+------+");
  rig.set_sheet_text(2, 0, "|      |");
  rig.set_sheet_text(3, 0, "+------+");
  rig.set_sheet_text(57, 70, "道 家");
  rig.ed().sheet.at(57, 76) = 0x2120;
  rig.ed().sheet.at(57, 77) = 0xA120;
}

// The graphics colour of pixel (x, y): bit 0 blue, 1 red, 2 green.
int colour_at(const Machine& m, int x, int y) {
  int c = 0;
  for (int p = 0; p < 3; ++p)
    if (m.graphics.planes[p][y * 80 + x / 8] & (0x80 >> (x % 8))) c |= 1 << p;
  return c;
}

// The colour of the dots of sheet cell (line, col) in the image.
int dot_colour(const Machine& m, int line, int col) {
  const int x = 541 + col, y = 51 + 2 * (line - 1);
  const int c = colour_at(m, x, y);
  return c == colour_at(m, x, y + 1) ? c : -1;
}

}  // namespace

// The image holds exactly the frame, the field and the drawn cells' dots;
// the text over it is blank and the view runs under ToolMode 10.
TEST(LayoutView, ImageOfAKnownSheetAndOfAnEmptyOne) {
  for (bool drawn : {true, false}) {
    SCOPED_TRACE(drawn ? "a drawn sheet" : "an empty sheet");
    Rig rig;
    rig.start();
    if (drawn) draw_known_sheet(rig);
    rig.set_sheet_text(5, 70, "WXYZ");  // under the blanked text window
    open_sub_menu(rig);
    const Planes before = rig.machine().graphics.planes;
    rig.click(24, kLayoutCol);
    EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::LayoutView);
    expect_planes(rig.machine(), expected_image(before, rig.ed().sheet));
    const Machine& m = rig.machine();
    EXPECT_EQ(dot_colour(m, 30, 0), drawn ? 0 : 7);
    EXPECT_EQ(dot_colour(m, 30, 79), drawn ? 0 : 7);
    EXPECT_EQ(dot_colour(m, 57, 71), drawn ? 0 : 7) << "a right half";
    EXPECT_EQ(dot_colour(m, 57, 72), 7) << "a space";
    EXPECT_EQ(dot_colour(m, 57, 76), 7) << "a half whose low byte is 0x20";
    EXPECT_EQ(dot_colour(m, 29, 0), 7);
    EXPECT_EQ(colour_at(m, 539, 100), 0) << "the frame";
    EXPECT_EQ(colour_at(m, 540, 100), 7) << "the field's margin";
    for (int row = 3; row <= 13; ++row)
      EXPECT_EQ(rig.screen_text(row, 67, 11), std::string(11, ' ')) << "row " << row;
    EXPECT_EQ(rig.screen_text(6, 62, 5), rig.sheet_text(5, 62, 5)) << "the rest of the window";
  }
}

// A shift inside the view moves the sheet and the image follows; the
// window's text comes back over the image from then on.
TEST(LayoutView, TheImageFollowsAShift) {
  Rig rig;
  rig.start();
  draw_known_sheet(rig);
  rig.set_sheet_text(5, 70, "WXYZ");
  open_sub_menu(rig);
  const Planes before = rig.machine().graphics.planes;
  rig.click(24, kLayoutCol);
  rig.click(24, kLeftCol);
  EXPECT_EQ(rig.sheet_text(30, 78, 2), "= ");
  expect_planes(rig.machine(), expected_image(before, rig.ed().sheet));
  EXPECT_EQ(rig.screen_text(6, 69, 4), "WXYZ");
  // A click that lasts several passes shifts once.
  rig.click(24, kLeftCol, Btn::Left, 300);
  EXPECT_EQ(rig.screen_text(6, 68, 4), "WXYZ");
  expect_planes(rig.machine(), expected_image(before, rig.ed().sheet));
  // Other clicks do nothing.
  const Sheet sheet = rig.ed().sheet;
  rig.click(24, 20);
  rig.click(10, 40);
  EXPECT_EQ(rig.ed().sheet.edit_data, sheet.edit_data);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::LayoutView);
}

// The right click closes the view: the text, the graphics (grid and logo)
// and ToolMode as before, and the sub-menu still running.
TEST(LayoutView, RightClickPutsEverythingBack) {
  Rig rig;
  rig.start();
  draw_known_sheet(rig);
  rig.set_sheet_text(5, 70, "WXYZ");
  open_sub_menu(rig);
  std::string below[8];  // the rule, the palette box, the menu and the command bar
  for (int row = 17; row <= 24; ++row) below[row - 17] = rig.screen_row(row);
  const Planes before = rig.machine().graphics.planes;
  rig.click(24, kLayoutCol);
  rig.click(10, 40, Btn::Right, 300);
  for (int row = 2; row <= 16; ++row)
    EXPECT_EQ(rig.screen_row(row), rig.sheet_text(row - 1, 0, 80)) << "row " << row;
  for (int row = 17; row <= 24; ++row) EXPECT_EQ(rig.screen_row(row), below[row - 17]);
  expect_planes(rig.machine(), before);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::SubMenu);
  EXPECT_EQ(rig.ed().dispatch.tool_active, 1);
}

// While the view is open the help box shows page 10.
TEST(LayoutView, HelpShowsPageTen) {
  Rig rig;
  rig.start();
  open_sub_menu(rig);
  rig.click(24, kLayoutCol);
  rig.click(0, 8);
  EXPECT_EQ(rig.ed().help.page, 10);
}

}  // namespace pk::test

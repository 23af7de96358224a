// The compositor: golden images of whole screens, the PC-9801's rules of
// text over graphics cell by cell, and redrawing only what changed.
// Regenerate the golden images with
//   PLOTKIT_UPDATE_GOLDEN=1 build/test/tests/plotkit_tests --gtest_filter='Compositor*'
#include "hosts/common/compositor.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <functional>

#include "colour/background.h"
#include "core/editor.h"
#include "golden_image.h"
#include "platform/sjis.h"
#include "rig.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

Image compose(const Machine& m, bool blink_shown = true) {
  Compositor c;
  c.compose(m, blink_shown);
  return c.image();
}

// A map with full-width text, the ruled-line pairs and half-width text.
std::string sample_map() {
  std::string map;
  map += sjis("ぷろっときっと　地図　駅前通り") + "\r\n";
  map += "\x86\xAE\x86\xA2\x86\xA2\x86\xCE\x86\xA2\x86\xB2  +--+  |\r\n";
  map += "\x86\xA4" + sjis("家") + "\x86\xA4" + sjis("店") + "\x86\xA4  |  |  |\r\n";
  map += "\x86\xBE\x86\xA2\x86\xA2\x86\xDE\x86\xA2\x86\xC6  +--+  |\r\n";
  map += "\x86\xB6\x86\xA2\x86\xA2\x86\xD6\x86\xA2\x86\xBA  " + sjis("ｶﾅ ABC ／＼") + "\r\n";
  map += "\x86\xA3\x86\xA3\x86\xA3\x86\xA3\r\n\x1a";
  return map;
}

TEST(CompositorGolden, StartUpScreenWithTheLogo) {
  Rig rig;
  rig.start();
  expect_golden(compose(rig.machine()), "startup");
}

TEST(CompositorGolden, MapWithFullWidthBoxReverseAndBlinkCells) {
  Rig rig;
  Rig::write_file(rig.data_path("town.txt"), sample_map());
  rig.start({"town.txt"});
  Machine& m = rig.machine();
  m.move_cursor(24, 2);
  m.print_text(
      sjis("\x1b[5;41m点滅\x1b[0m \x1b[7m反転\x1b[0m \x1b[5;7mBLINK\x1b[0m \x1b[44m青\x1b[0m"));
  m.print_text(sjis(" \x1b[5mblink\x1b[0m 秘密"));
  // The last two cells are secret: their text must not show.
  m.set_text_attr(24 * 80 + m.console.col - 1, 0xE0);
  m.set_text_attr(24 * 80 + m.console.col - 2, 0xE0);
  expect_golden(compose(m, true), "map_blink_shown");
  expect_golden(compose(m, false), "map_blink_hidden");
}

// The start-up screen has the grid in the red plane over the default
// background; the other planes and another colour through the settings.
TEST(CompositorGolden, RuledGridInEachPlaneOverAChangedBackground) {
  const struct {
    uint16_t plane;
    uint8_t green, red, blue;
    const char* name;
  } cases[] = {{kPlaneBlue, 7, 7, 10, "grid_blue"},
               {kPlaneGreen, 7, 7, 10, "grid_green"},
               {kPlaneRed, 2, 9, 4, "grid_red_on_brown"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    auto& settings = rig.ed().settings;
    settings.set_rule_plane(c.plane);
    settings.bytes[SettingsBlock::kBackGreen] = c.green;
    settings.bytes[SettingsBlock::kBackRed] = c.red;
    settings.bytes[SettingsBlock::kBackBlue] = c.blue;
    apply_background(rig.ed());
    expect_golden(compose(rig.machine()), c.name);
  }
}

// The layout view as the sub-menu's command bar opens it.
TEST(CompositorGolden, LayoutView) {
  Rig rig;
  Rig::write_file(rig.data_path("town.txt"), sample_map());
  rig.start({"town.txt"});
  rig.click(22, 45);  // サブメニュー
  rig.click(24, 70);  // レイアウト
  ASSERT_EQ(rig.ed().dispatch.tool_mode, ToolMode::LayoutView);
  expect_golden(compose(rig.machine()), "layout_view");
}

TEST(CompositorGolden, FilerFrameInGraphicMode) {
  Rig rig;
  rig.start();
  // Two files of fixed size and time, so their entries always read the same.
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  for (const char* name : {"town.txt", "park.txt"}) {
    Rig::write_file(rig.data_path(name), map_line(name) + "\x1a");
    const utimbuf times{1798761600, 1798761600};  // 2027-01-01
    ::utime(rig.data_path(name).c_str(), &times);
  }
  click_load(rig);
  rig.type("*.txt\r");
  expect_golden(compose(rig.machine()), "filer_frame");
}

// One cell's 8 x 16 pixels as rows of '#' (the text colour), 'o' (any
// other colour that is not the background) and '.' (the background).
std::vector<std::string> cell_picture(const Image& img, int row, int col, uint32_t ink,
                                      uint32_t back) {
  std::vector<std::string> out;
  for (int y = 0; y < 16; ++y) {
    std::string line;
    for (int x = 0; x < 8; ++x) {
      const uint32_t p = img.pixels[(row * 16 + y) * 640 + col * 8 + x];
      line += p == ink ? '#' : p == back ? '.' : 'o';
    }
    out.push_back(line);
  }
  return out;
}

// A cell over a graphics pattern (the left half of every pixel row set in
// the red plane), for each way the attribute can show it.
TEST(Compositor, TextOverGraphicsByAttribute) {
  constexpr uint32_t kRed = 0xFF0000, kBlack = 0, kWhite = 0xFFFFFF;
  struct Case {
    const char* what;
    uint16_t code, attr;
    bool blink_shown;
    // Pixel (x 1, y 7) lies on the bar of 'A' and the placeholder box; pixel
    // (x 6, y 0) is off every glyph, in the graphics' unset half.
    uint32_t on_glyph_left, off_glyph_right;
  };
  const Case cases[] = {
      {"normal: glyph in white", 'H', 0xE1, true, kWhite, kBlack},
      {"reverse: filled, glyph shows graphics", 'H', 0xE5, true, kRed, kWhite},
      {"secret: graphics only", 'H', 0xE0, true, kRed, kBlack},
      {"blink shown", 'H', 0xE3, true, kWhite, kBlack},
      {"blink hidden", 'H', 0xE3, false, kRed, kBlack},
      {"reverse blink hidden: filled", 'H', 0xE7, false, kWhite, kWhite},
      {"green text", 'H', 0x81, true, 0x00FF00, kBlack},
      {"unknown ANK byte: placeholder", 0x80, 0xE1, true, kWhite, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    m.print_text("\x1b[>5h");  // no text cursor
    m.graphics_show();
    for (int y = 0; y < 16; ++y) m.plane_write(kPlaneRed, y * 80, 0xF0);
    m.set_text_code(0, c.code);
    m.set_text_attr(0, c.attr);
    const Image img = compose(m, c.blink_shown);
    EXPECT_EQ(img.pixels[7 * 640 + 1], c.on_glyph_left);
    EXPECT_EQ(img.pixels[6], c.off_glyph_right);
  }
}

TEST(Compositor, PaletteAppliesOnlyInAnalogMode) {
  Machine m;
  m.print_text("\x1b[>5h");
  m.graphics_show();
  m.set_palette(0, {7, 7, 10});
  m.plane_write(kPlaneGreen, 0, 0x80);  // pixel (0, 0) colour 4
  EXPECT_EQ(compose(m).pixels[1], 0x000000u) << "digital: colour 0 is black";
  EXPECT_EQ(compose(m).pixels[0], 0x00FF00u) << "digital green";
  m.set_analog_mode(true);
  EXPECT_EQ(compose(m).pixels[1], 0x7777AAu);
  EXPECT_EQ(compose(m).pixels[0], 0x007700u) << "analog entry 4 as the system set it";
  m.graphics_hide();
  EXPECT_EQ(compose(m).pixels[0], 0x000000u) << "graphics hidden";
}

TEST(Compositor, FullWidthCellsShowTheirOwnHalf) {
  Machine m;
  m.print_text("\x1b[>5h");
  m.graphics_show();
  m.print_text(sjis("田") + "\x86\xA2\x86\xA4");
  const Image img = compose(m);
  const auto left = cell_picture(img, 0, 0, 0xFFFFFF, 0);
  const auto right = cell_picture(img, 0, 1, 0xFFFFFF, 0);
  EXPECT_NE(left, right);
  EXPECT_NE(left[8], "........") << "the left half of 田 is drawn";
  // A lone right half shows only its half.
  m.set_text_code(0, 0x0020);
  const Image lone = compose(m);
  EXPECT_EQ(cell_picture(lone, 0, 1, 0xFFFFFF, 0), right);
  EXPECT_EQ(cell_picture(lone, 0, 0, 0xFFFFFF, 0)[8], "........");
  // The horizontal rule runs through both cells on the middle row; the
  // vertical one stands in the first cell only.
  EXPECT_EQ(cell_picture(img, 0, 2, 0xFFFFFF, 0)[7], "########");
  EXPECT_EQ(cell_picture(img, 0, 3, 0xFFFFFF, 0)[7], "########");
  EXPECT_EQ(cell_picture(img, 0, 4, 0xFFFFFF, 0)[0], "...#....");
  EXPECT_EQ(cell_picture(img, 0, 5, 0xFFFFFF, 0)[0], "........");
}

TEST(Compositor, MissingFontsShowPlaceholders) {
  Machine m;
  m.print_text("\x1b[>5h");
  m.print_text(sjis("Aあ"));
  EXPECT_EQ(GlyphFont().missing_notice(), "");
  EXPECT_EQ(GlyphFont("/nonexistent").missing_notice(),
            "the Shinonome fonts (shnm8x16r.pcf.gz, shnmk16.pcf.gz) are not in /nonexistent; "
            "install the Debian package xfonts-shinonome. Characters show as boxes.");
  Compositor c(std::make_shared<GlyphFont>("/nonexistent"));
  c.compose(m, true);
  const auto a = cell_picture(c.image(), 0, 0, 0xFFFFFF, 0);
  EXPECT_EQ(a[2], ".######.");
  EXPECT_EQ(a[5], ".#....#.");
  EXPECT_EQ(cell_picture(c.image(), 0, 1, 0xFFFFFF, 0), a);
}

// After a first compose, each change redraws only the cells it touches, and
// the result equals a fresh compose of the same machine.
TEST(Compositor, RedrawsOnlyWhatChanged) {
  struct Case {
    const char* what;
    std::function<void(Machine&)> change;
    int cells;  // -1: every cell
    PixelRect rect;
  };
  const Case cases[] = {
      {"nothing", [](Machine&) {}, 0, {}},
      {"one code", [](Machine& m) { m.set_text_code(5 * 80 + 10, 'X'); }, 1, {80, 80, 8, 16}},
      {"one attribute",
       [](Machine& m) { m.set_text_attr(24 * 80 + 79, 0xE5); },
       1,
       {632, 384, 8, 16}},
      {"one graphics byte",
       [](Machine& m) { m.plane_write(kPlaneBlue, 100 * 80 + 3, 0x18); },
       1,
       {24, 96, 8, 16}},
      {"palette entry 0",
       [](Machine& m) {
         m.set_analog_mode(true);
         m.set_palette(0, {1, 2, 3});
       },
       -1,
       {0, 0, 640, 400}},
      {"pointer moved",
       [](Machine& m) {
         m.host_mouse_move(300, 200);
         m.mouse_read();
       },
       6,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    m.graphics_show();
    m.print_text(sjis("地図 map"));
    m.mouse_show();
    m.host_mouse_move(100, 100);
    m.mouse_read();
    Compositor comp;
    comp.compose(m, true);
    c.change(m);
    const PixelRect r = comp.compose(m, true);
    if (c.cells >= 0) {
      EXPECT_EQ(comp.cells_drawn(), c.cells);
    } else {
      EXPECT_EQ(comp.cells_drawn(), kScreenCells);
    }
    if (!c.rect.empty() || c.cells == 0) {
      EXPECT_EQ(r.x, c.rect.x);
      EXPECT_EQ(r.y, c.rect.y);
      EXPECT_EQ(r.w, c.rect.w);
      EXPECT_EQ(r.h, c.rect.h);
    }
    EXPECT_EQ(image_difference(compose(m), comp.image()), "");
  }
}

TEST(Compositor, BlinkPhaseRedrawsOnlyBlinkingCellsAndTheCursor) {
  Machine m;
  m.print_text("\x1b[5mab\x1b[0m cd");
  m.print_text("\x1b[>5l");  // cursor shown, after "cd"
  Compositor comp;
  comp.compose(m, true);
  EXPECT_TRUE(comp.blinks());
  comp.compose(m, false);
  EXPECT_EQ(comp.cells_drawn(), 3);
  EXPECT_EQ(image_difference(compose(m, false), comp.image()), "");
  m.print_text("\x1b[>5h");
  m.print_text("\x1b[2J");
  comp.compose(m, false);
  EXPECT_FALSE(comp.blinks());
}

}  // namespace
}  // namespace pk::test

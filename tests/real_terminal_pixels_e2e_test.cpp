// plotkit --pixels in terminals that draw pictures, under Xvfb: xterm as a
// VT340 (sixel) and kitty (its graphics protocol). The window's cell area is, pixel for pixel, the
// screen the headless rig composes after the same steps, enlarged by the output's scale (sixel's
// colours through its per cents): at the start, after a stamped road and after a typed line. Clicks
// at the first and the last pixel of a cell land on that cell; a resize draws again at the new
// scale; the end leaves no picture and the terminal as it was.
#include <gtest/gtest.h>

#include <string>

#include "e2e/picture_terminal.h"
#include "golden_image.h"
#include "hosts/common/compositor.h"
#include "hosts/terminal/pixels/pixel_output.h"
#include "hosts/terminal/pixels/sixel_encoder.h"
#include "pixel_reference.h"
#include "pixel_terminal.h"
#include "rig.h"
#include "road_session_cells.h"

namespace pk::test {
namespace {

using e2e::PictureEmulator;
using e2e::PictureTerminal;

term::PixelProtocol protocol_of(const PictureEmulator& e) {
  return e.sixel ? term::PixelProtocol::Sixel : term::PixelProtocol::Kitty;
}

// The first pixel of a cell of the picture and the last one, in the window.
struct CellPixels {
  int x0, y0, x1, y1;
};
CellPixels pixels_of(Cell c, int scale) {
  return {c.col * 8 * scale, c.row * 16 * scale, (c.col * 8 + 8) * scale - 1,
          (c.row * 16 + 16) * scale - 1};
}

class PictureTerminalEndToEnd : public ::testing::TestWithParam<PictureEmulator> {
 protected:
  void SetUp() override {
    if (!e2e::x_tools_available()) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
    if (!e2e::have_program(GetParam().program))
      GTEST_SKIP() << GetParam().name << " is not installed (scripts/setup --tests installs it)";
    ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  }

  // Waits until the window's top left shows `want`; the difference when it
  // never does.
  std::string shows(const PictureTerminal& term, const Image& want, const std::string& step) {
    std::string diff = "no screenshot";
    const bool same = e2e::poll_until(
        [&] {
          Image got;
          if (!term.screenshot(want.width_px, want.height_px, &got)) return false;
          diff = image_difference(want, got);
          return diff.empty();
        },
        15000);
    return same
               ? ""
               : step + ": " + diff + " (" + term.keep_screenshot("plotkit-" + step + ".png") + ")";
  }

  e2e::XServer server{"1600x1200x24"};
};

TEST_P(PictureTerminalEndToEnd, PixelForPixelAtTheStartAfterARoadAndATypedLine) {
  const bool sixel = GetParam().sixel;
  PictureTerminal term(server, GetParam());
  ASSERT_TRUE(term.start()) << GetParam().name << " opened no window";
  const int scale = term::PixelOutput::scale_for(protocol_of(GetParam()), term.cell_w_px(),
                                                 term.cell_h_px(), {80, term.rows()});
  ASSERT_GE(scale, 1) << "the window is smaller than the picture";
  Rig rig;
  rig.start();
  EXPECT_EQ(shows(term, terminal_picture(rig.machine(), scale, sixel), "start"), "")
      << term.errors();
  EXPECT_EQ(term.errors(), "");

  // The clicks at a cell's first pixel or its last, the drag from the first
  // pixel of one cell to the last of another: the road is where the rig's is.
  const CellPixels road = pixels_of(kLargeRoad, scale), across = pixels_of(kAcross, scale);
  const CellPixels from = pixels_of(kDragFrom, scale), to = pixels_of(kDragTo, scale);
  term.click(road.x0, road.y0);
  rig.click(kLargeRoad);
  EXPECT_EQ(shows(term, terminal_picture(rig.machine(), scale, sixel), "large-road"), "");
  term.click(across.x1, across.y1);
  rig.click(kAcross);
  EXPECT_EQ(shows(term, terminal_picture(rig.machine(), scale, sixel), "across"), "");
  term.drag(from.x0, from.y0, to.x1, to.y1);
  rig.drag({kDragFrom, kDragTo});
  EXPECT_EQ(shows(term, terminal_picture(rig.machine(), scale, sixel), "road"), "");

  // A typed line: the name at the save prompt.
  const CellPixels save = pixels_of(kSave, scale);
  term.click(save.x1, save.y0);
  rig.click(kSave);
  EXPECT_EQ(shows(term, terminal_picture(rig.machine(), scale, sixel), "save-prompt"), "");
  term.type("road.txt");
  rig.type("road.txt");
  EXPECT_EQ(shows(term, terminal_picture(rig.machine(), scale, sixel), "typed-line"), "");
  term.type("\r");
  rig.type("\r");
  ASSERT_TRUE(e2e::poll_until([&] { return std::filesystem::exists(term.dir() / "road.txt"); }))
      << "nothing saved as road.txt";
  EXPECT_EQ(shows(term, terminal_picture(rig.machine(), scale, sixel), "saved"), "");
  EXPECT_EQ(e2e::read_bytes(term.dir() / "road.txt"), Rig::read_file(rig.data_path("road.txt")))
      << "the road is not where the drag ended";
  const CellPixels middle = pixels_of({10, 40}, scale);
  term.click(middle.x0, middle.y0);  // the saved message
  rig.click(10, 40);

  // The end: 終　了 gives the terminal back with no picture left on it.
  const Image last = terminal_picture(rig.machine(), scale, sixel);
  const uint32_t background = last.pixels[static_cast<size_t>(100 * scale) * last.width_px + 4];
  const CellPixels quit = pixels_of(kQuit, scale);
  term.click(quit.x0, quit.y1);
  ASSERT_TRUE(term.wait_end()) << "still running after 終　了";
  EXPECT_NE(term.end_notes().find("EXIT=0"), std::string::npos) << term.end_notes();
  EXPECT_NE(term.end_notes().find("TTY-RESTORED"), std::string::npos) << term.end_notes();
  long left = -1;
  e2e::poll_until([&] {
    Image after;
    if (!term.screenshot(term.width_px(), term.height_px(), &after)) return false;
    left = std::count(after.pixels.begin(), after.pixels.end(), background);
    return left == 0;
  });
  EXPECT_EQ(left, 0) << "pixels of the picture left after the end: "
                     << term.keep_screenshot("plotkit-after-end.png");
}

// A larger window at first (kitty's font large enough for twice the
// picture), then one too small for twice: the picture comes again at the
// new scale; xterm's cells hold it once, and a window too small for it
// shows the notice until it is large again.
TEST_P(PictureTerminalEndToEnd, AResizeDrawsThePictureAgainAtTheNewScale) {
  const bool sixel = GetParam().sixel;
  PictureTerminal term(server, GetParam());
  ASSERT_TRUE(term.start(24)) << GetParam().name << " opened no window";
  Rig rig;
  rig.start();
  const int cw = term.cell_w_px(), ch = term.cell_h_px();
  const auto scale_at = [&](int w, int h) {
    return term::PixelOutput::scale_for(protocol_of(GetParam()), cw, ch, {w / cw, h / ch, w, h});
  };
  const int first = scale_at(term.width_px(), term.height_px());
  ASSERT_GE(first, 1);
  EXPECT_EQ(shows(term, terminal_picture(rig.machine(), first, sixel), "large"), "");

  // Too small for the picture once, then large enough again.
  term.resize(600 / cw * cw, 380 / ch * ch);
  const uint32_t background = terminal_picture(rig.machine(), 1, sixel).pixels[100 * 640 + 4];
  Image notice;
  EXPECT_TRUE(e2e::poll_until([&] {
    return term.screenshot(term.width_px(), term.height_px(), &notice) &&
           std::count(notice.pixels.begin(), notice.pixels.end(), background) == 0;
  })) << "the picture stays in a window too small for it: "
      << term.keep_screenshot("plotkit-too-small.png");
  const int w = std::max(660, 900 / cw * cw), h = std::max(420, 640 / ch * ch);
  term.resize(w, h);
  const int second = scale_at(w, h);
  ASSERT_GE(second, 1);
  if (!sixel) {
    EXPECT_NE(second, first) << "the resize changes no scale";
  }
  EXPECT_EQ(shows(term, terminal_picture(rig.machine(), second, sixel), "smaller"), "");
}

INSTANTIATE_TEST_SUITE_P(Terminals, PictureTerminalEndToEnd,
                         ::testing::ValuesIn(e2e::kPictureEmulators),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace pk::test

// The terminal's pixel output on the headless rig, read back by a terminal
// that draws pictures: after every step of a session the terminal shows the
// compositor's screen, though only what changed went out; an unchanged
// screen sends nothing; a resize draws the whole picture at its new scale;
// a pointer report lands on the cell under its pixel.
#include <gtest/gtest.h>

#include "golden_image.h"
#include "hosts/common/compositor.h"
#include "hosts/terminal/pixels/pixel_output.h"
#include "pixel_reference.h"
#include "pixel_terminal.h"
#include "rig.h"
#include "road_session_cells.h"

namespace pk::test {
namespace {

using term::PixelOutput;
using term::PixelProtocol;

term::PixelSetup setup_of(PixelProtocol protocol, int cell_w, int cell_h, int cols, int rows) {
  term::PixelSetup setup;
  setup.protocol = protocol;
  setup.cell_w_px = cell_w;
  setup.cell_h_px = cell_h;
  setup.size = {cols, rows, cols * cell_w, rows * cell_h};
  return setup;
}

struct View {
  View(PixelProtocol p, int cell_w = 8, int cell_h = 17, int cols = 80, int rows = 25)
      : protocol(p),
        output(setup_of(p, cell_w, cell_h, cols, rows)),
        terminal(cols * cell_w, rows * cell_h, cell_w, cell_h) {}
  size_t present(const Machine& m) {
    std::string out;
    output.present(m, out);
    terminal.feed(out);
    return out.size();
  }
  std::string difference(const Machine& m) const {
    const int s = output.scale();
    return terminal.error()
               ? terminal.error_text()
               : image_difference(terminal_picture(m, s, protocol == PixelProtocol::Sixel),
                                  terminal.picture(640 * s, 400 * s));
  }
  PixelProtocol protocol;
  PixelOutput output;
  PixelTerminal terminal;
};

class PixelOutputSession : public ::testing::TestWithParam<PixelProtocol> {};

TEST_P(PixelOutputSession, EachStepShowsTheScreenThoughOnlyWhatChangedGoesOut) {
  Rig rig;
  rig.start();
  View view(GetParam());
  view.present(rig.machine());
  EXPECT_EQ(view.difference(rig.machine()), "") << "the start";
  EXPECT_EQ(view.present(rig.machine()), 0u) << "an unchanged screen sends something";

  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"大きな道", [&] { rig.click(kLargeRoad); }},          {"横", [&] { rig.click(kAcross); }},
      {"the road", [&] { rig.drag({kDragFrom, kDragTo}); }}, {"セーブ", [&] { rig.click(kSave); }},
      {"a typed name", [&] { rig.type("road.txt"); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    const size_t sent = view.present(rig.machine());
    EXPECT_EQ(view.difference(rig.machine()), "");
    // Never more than the whole picture of the screen now.
    View fresh(GetParam());
    EXPECT_LE(sent, fresh.present(rig.machine()));
  }
  // One character more at the prompt: one cell's worth.
  rig.type("x");
  EXPECT_LE(view.present(rig.machine()), 2048u);
  EXPECT_EQ(view.difference(rig.machine()), "");
}

// Each sixel image hides the text cursor again after it: mlterm shows it
// once an image is drawn, a hollow box over the picture.
TEST(PixelOutput, EverySixelImageLeavesTheTextCursorHidden) {
  Rig rig;
  rig.start();
  View view(PixelProtocol::Sixel);
  std::string out;
  view.output.present(rig.machine(), out);
  rig.click(kLargeRoad);
  view.output.present(rig.machine(), out);
  size_t images = 0, hidden = 0;
  for (size_t at = out.find("\x1bP"); at != std::string::npos; at = out.find("\x1bP", at + 1)) {
    ++images;
    const size_t end = out.find("\x1b\\", at);
    ASSERT_NE(end, std::string::npos);
    hidden += out.compare(end + 2, 6, "\x1b[?25l") == 0;
  }
  EXPECT_GE(images, 2u);
  EXPECT_EQ(hidden, images);
}

// Cells of 16 x 34 hold the picture twice as large; a window too small
// for that gets it once, drawn whole again.
TEST_P(PixelOutputSession, AResizeDrawsTheWholePictureAtTheNewScale) {
  Rig rig;
  rig.start();
  View view(GetParam(), 16, 34, 80, 25);
  view.present(rig.machine());
  EXPECT_EQ(view.output.scale(), 2);
  EXPECT_EQ(view.difference(rig.machine()), "");
  view.output.resized({50, 20, 50 * 16, 20 * 34});
  EXPECT_EQ(view.output.scale(), 1);
  std::string out;
  view.output.present(rig.machine(), out);
  view.terminal.feed(out);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos) << "the old picture stays";
  EXPECT_EQ(view.difference(rig.machine()), "");
}

INSTANTIATE_TEST_SUITE_P(Protocols, PixelOutputSession,
                         ::testing::Values(PixelProtocol::Sixel, PixelProtocol::Kitty),
                         [](const auto& param_info) {
                           return std::string(param_info.param == PixelProtocol::Sixel ? "sixel"
                                                                                       : "kitty");
                         });

TEST(PixelOutput, APointerReportLandsOnTheCellUnderItsPixel) {
  struct Case {
    const char* what;
    bool pixels;
    int cell_w, cell_h;
    int col, row;  // as the decoder reports them
    int want_col, want_row;
  };
  // Reports in pixels count from 0; the decoder took one off as for cells.
  const Case cases[] = {
      {"a cell's first pixel", true, 8, 16, 8 * 12 - 1, 16 * 20 - 1, 12, 20},
      {"a cell's last pixel", true, 8, 16, 8 * 12 + 7 - 1, 16 * 20 + 15 - 1, 12, 20},
      {"the picture's first pixel", true, 8, 16, 0, 0, 0, 0},
      {"at twice the size", true, 16, 32, 16 * 30 + 15 - 1, 32 * 9 - 1, 30, 9},
      {"beside the picture", true, 8, 16, 640, 10, 80, 0},
      {"below the picture", true, 8, 16, 10, 400, 1, 25},
      {"a terminal cell of 9 x 20: its middle", false, 9, 20, 10, 5, 11, 6},
      {"cells of the picture's own size", false, 8, 16, 79, 24, 79, 24},
  };
  for (const Case& c : cases) {
    term::TermInput move{term::TermInput::Move};
    move.col = c.col;
    move.row = c.row;
    term::PixelSetup setup = setup_of(PixelProtocol::Kitty, c.cell_w, c.cell_h, 80, 25);
    setup.pointer_pixels = c.pixels;
    PixelOutput(setup).place_pointer(move);
    EXPECT_EQ(move.col, c.want_col) << c.what;
    EXPECT_EQ(move.row, c.want_row) << c.what;
  }
}

// A terminal that keeps no pixels for the kernel is asked its cell again
// after a resize; its answer sets the scale.
TEST(PixelOutput, AfterAResizeACellSizeAnsweredLaterSetsTheScale) {
  PixelOutput output(setup_of(PixelProtocol::Kitty, 8, 16, 80, 25));
  output.resized({160, 50, 0, 0});
  EXPECT_EQ(output.resize_queries(), "\x1b[16t");
  EXPECT_EQ(output.scale(), 1);
  term::TermInput answer{term::TermInput::SizeReport};
  answer.mode = 6;
  answer.col = 16;
  answer.row = 32;
  output.take_answer(answer);
  EXPECT_EQ(output.scale(), 2);
  output.resized({80, 25, 1280, 800});
  EXPECT_EQ(output.resize_queries(), "") << "the kernel said its pixels";
}

TEST(PixelOutput, ASixelPictureKeepsARowFreeBelowIt) {
  const PixelOutput sixel(setup_of(PixelProtocol::Sixel, 8, 16, 80, 25));
  const PixelOutput kitty(setup_of(PixelProtocol::Kitty, 8, 16, 80, 25));
  EXPECT_FALSE(sixel.fits({80, 25, 640, 400}));
  EXPECT_TRUE(sixel.fits({80, 26, 640, 416}));
  EXPECT_TRUE(kitty.fits({80, 25, 640, 400}));
  EXPECT_FALSE(kitty.fits({79, 25, 632, 400}));
  // Laid out to the terminal's width, the size in pixels one unit.
  EXPECT_EQ(sixel.too_small({80, 25, 640, 400}),
            "plotkit needs a terminal of 640 x 416 pixels for its picture (this one is\r\n640 x "
            "400).\r\nMake it larger to go on.");
}

}  // namespace
}  // namespace pk::test

/*
 * Settles whether pictures can be drawn and with which cell size. The cell size is worked out
 * first, a protocol is picked only when no check has failed, and the end either zeroes the cells
 * or fills in the remaining pixel fields. A result without a protocol carries a reason, except
 * under the text setting, which returns early and leaves it empty.
 */
#include "hosts/terminal/pixel_setup.h"

#include "hosts/terminal/probe.h"

namespace pk::term {

PixelSetup choose_pixels(PixelSetting setting, const TerminalAnswers& answers, TerminalSize size) {
  PixelSetup setup;
  setup.size = size;
  if (setting == PixelSetting::Text) return setup;
  // The cell as the terminal says it, else the window over its cells, from
  // the answer or the kernel.
  if (answers.cell_w_px > 0 && answers.cell_h_px > 0) {
    setup.cell_w_px = answers.cell_w_px;
    setup.cell_h_px = answers.cell_h_px;
  } else if (size.cols > 0 && size.rows > 0 && answers.window_w_px > 0 && answers.window_h_px > 0) {
    // Whole division drops the window's margin: 1000 px over 99 columns gives cells of 10 px, and
    // the 10 px left over belong to no cell.
    setup.cell_w_px = answers.window_w_px / size.cols;
    setup.cell_h_px = answers.window_h_px / size.rows;
  } else if (size.cols > 0 && size.rows > 0) {
    // A kernel size of 0 px gives a cell of 0 here, which the check further down turns into a
    // reason.
    setup.cell_w_px = size.width_px / size.cols;
    setup.cell_h_px = size.height_px / size.rows;
  }
  const bool sixel = answers.sixel, kitty = answers.kitty_graphics;
  // A protocol asked for by name is not swapped for the other one: sixel on a terminal with only
  // kitty graphics ends without pictures.
  if (setting == PixelSetting::Sixel && !sixel) {
    setup.reason = "the terminal draws no sixel images (its device attributes list no 4)";
  } else if (setting == PixelSetting::Kitty && !kitty) {
    setup.reason = "the terminal did not answer the kitty graphics query";
  } else if (!sixel && !kitty) {
    setup.reason =
        "the terminal draws neither sixel images (its device attributes list no 4) nor kitty "
        "graphics (it did not answer the graphics query)";
  } else if (setup.cell_w_px <= 0 || setup.cell_h_px <= 0) {
    setup.reason =
        "the terminal did not say its size in pixels (CSI 16 t, CSI 14 t or the window size "
        "the kernel keeps)";
  } else {
    // Both: kitty's colours come exact, sixel's as per cents.
    setup.protocol = setting == PixelSetting::Sixel   ? PixelProtocol::Sixel
                     : setting == PixelSetting::Kitty ? PixelProtocol::Kitty
                     : kitty                          ? PixelProtocol::Kitty
                                                      : PixelProtocol::Sixel;
  }
  if (setup.protocol == PixelProtocol::None) {
    setup.cell_w_px = setup.cell_h_px = 0;
    return setup;
  }
  // DECRQM: 1 set, 2 reset, 3 always set; 0 unknown and 4 never set.
  const int mode = answers.sgr_pixels_mode;
  setup.pointer_pixels = mode == 1 || mode == 2 || mode == 3;
  // Recomputed from whole cells so that size and cell agree: 99 columns of 10 px make 990,
  // whatever width was reported.
  setup.size.width_px = size.cols * setup.cell_w_px;
  setup.size.height_px = size.rows * setup.cell_h_px;
  return setup;
}

}  // namespace pk::term

// How the terminal's pixel output is set up: the graphics the terminal
// speaks and the size of its cells in pixels, chosen from the answers to
// the start's queries; or why the text output stays.
#pragma once

#include <string>

#include "hosts/common/pixel_setting.h"

namespace pk::term {

struct TerminalAnswers;

enum class PixelProtocol { None, Sixel, Kitty };

// Kitty graphics: takes every image off the screen and frees them.
inline constexpr const char* kKittyDeleteAll = "\x1b_Ga=d,d=A,q=2\x1b\\";

// The terminal's size in cells and, where it says, in pixels (0 when not).
struct TerminalSize {
  int cols = 0, rows = 0;
  int width_px = 0, height_px = 0;
};

struct PixelSetup {
  PixelProtocol protocol = PixelProtocol::None;
  int cell_w_px = 0, cell_h_px = 0;
  TerminalSize size;
  bool pointer_pixels = false;  // the mouse reported in pixels (SGR-Pixels, mode 1016)
  std::string reason;           // with no protocol: why, for standard error
};

// The output `setting` asks for, as far as the answers and the size of the
// terminal (`size`, from the kernel) allow.
PixelSetup choose_pixels(PixelSetting setting, const TerminalAnswers& answers, TerminalSize size);

}  // namespace pk::term

// What the program and the pixel module agree on: the terminal's pixel
// output draws through the compositor, whose FreeType and libpng would slow
// every start in text, so it lives in a module the program loads only when
// --pixels found a terminal that draws pictures.
#pragma once

#include "hosts/terminal/pixel_setup.h"
#include "hosts/terminal/screen_output.h"

// The output, owned by the caller.
extern "C" pk::term::ScreenOutput* plotkit_pixel_output(const pk::term::PixelSetup& setup);

namespace pk {
inline constexpr const char* kPixelModuleFile = "plotkit-pixels.so";
inline constexpr const char* kPixelModuleEntry = "plotkit_pixel_output";
using PixelModuleEntry = decltype(&plotkit_pixel_output);
}  // namespace pk

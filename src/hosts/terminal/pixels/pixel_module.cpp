// The pixel output as a module: the program loads it only for a picture.
#include "hosts/terminal/pixels/pixel_module.h"

#include "hosts/terminal/pixels/pixel_output.h"

extern "C" pk::term::ScreenOutput* plotkit_pixel_output(const pk::term::PixelSetup& setup) {
  return new pk::term::PixelOutput(setup);
}

#include "hosts/window/display_depth.h"

// Last, so that Xlib's macros meet no other header.
#include <X11/Xlib.h>

namespace pk::win {

int x_display_depth() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 0;
  const int depth = DefaultDepth(d, DefaultScreen(d));
  XCloseDisplay(d);
  return depth;
}

}  // namespace pk::win

/*
 * Sets the title through SDL, then on X11 replaces the two name properties with the same bytes.
 */
#include "hosts/window/window_title_x11.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

// Last, so that Xlib's macros meet no other header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace pk::win {

void set_window_title(SDL_Window* window, const std::string& utf8_title) {
  SDL_SetWindowTitle(window, utf8_title.c_str());
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo fails unless the caller's SDL version is filled in first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* d = info.info.x11.display;
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8_title.data());
  // Format 8 counts bytes, not characters: the dash "—" counts 3.
  const int n = static_cast<int>(utf8_title.size());
  for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
    XChangeProperty(d, info.info.x11.window, XInternAtom(d, name, False), utf8, 8, PropModeReplace,
                    bytes, n);
  // Xlib buffers requests, so an unflushed title could wait for later traffic.
  XFlush(d);
}

}  // namespace pk::win

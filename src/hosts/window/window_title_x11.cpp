#include "hosts/window/window_title_x11.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <vector>

// Last, so that Xlib's macros meet no other header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pk::win {
namespace {

// The title in a form for the legacy WM_NAME, which tools that know no
// UTF-8 read: the dash a hyphen, as the compound text's character sets
// have no em dash.
std::string legacy_title(const std::string& utf8_title) {
  std::string out = utf8_title;
  const std::string dash = "\xE2\x80\x94";
  for (size_t at = out.find(dash); at != std::string::npos; at = out.find(dash, at + 1))
    out.replace(at, dash.size(), "-");
  return out;
}

// Every character past ASCII as '?': what any reader of STRING shows right.
std::string ascii_title(const std::string& title) {
  std::string out;
  for (size_t i = 0; i < title.size(); ++i) {
    const auto b = static_cast<unsigned char>(title[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if ((b & 0xC0) == 0xC0) {
      out += '?';
    }
  }
  return out;
}

// WM_NAME and WM_ICON_NAME as ICCCM asks: STRING where the title is
// Latin-1, else COMPOUND_TEXT; a title neither holds whole, as ASCII.
void set_legacy_names(Display* d, ::Window w, const std::string& utf8_title) {
  std::string legacy = legacy_title(utf8_title);
  char* list[] = {legacy.data()};
  XTextProperty prop{};
  const int missing = Xutf8TextListToTextProperty(d, list, 1, XStdICCTextStyle, &prop);
  if (missing != Success) {
    if (prop.value) XFree(prop.value);
    prop = {};
    std::string ascii = ascii_title(legacy);
    char* plain[] = {ascii.data()};
    if (!XStringListToTextProperty(plain, 1, &prop)) return;
  }
  XSetWMName(d, w, &prop);
  XSetWMIconName(d, w, &prop);
  XFree(prop.value);
}

}  // namespace

void set_window_title(SDL_Window* window, const std::string& utf8_title) {
  SDL_SetWindowTitle(window, utf8_title.c_str());
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* d = info.info.x11.display;
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8_title.data());
  const int n = static_cast<int>(utf8_title.size());
  for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
    XChangeProperty(d, info.info.x11.window, XInternAtom(d, name, False), utf8, 8, PropModeReplace,
                    bytes, n);
  // SDL wrote the UTF-8 bytes there typed as STRING, which they are not.
  set_legacy_names(d, info.info.x11.window, utf8_title);
  XFlush(d);
}

}  // namespace pk::win

#include "hosts/window/clipboard_x11.h"

#include <poll.h>

#include <chrono>

// Last, so that Xlib's macros meet no other header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace pk::win {
namespace {

constexpr int kAnswerMs = 1000;  // a clipboard owner answers at once or not at all

// The owner's answer to the request on `w`, within kAnswerMs.
bool wait_for_answer(Display* d, ::Window w, XEvent* ev) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMs);
  for (;;) {
    if (XCheckTypedWindowEvent(d, w, SelectionNotify, ev)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(left));
  }
}

}  // namespace

bool x_clipboard_comes_in_pieces() {
  // A connection of its own: SDL's takes the events of the editor's window.
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  bool pieces = false;
  if (XGetSelectionOwner(d, clipboard) != None) {
    const ::Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, CopyFromParent,
                                     InputOnly, CopyFromParent, 0, nullptr);
    const Atom into = XInternAtom(d, "PLOTKIT_PASTE", False);
    XConvertSelection(d, clipboard, XInternAtom(d, "UTF8_STRING", False), into, w, CurrentTime);
    XFlush(d);
    XEvent ev;
    if (wait_for_answer(d, w, &ev) && ev.xselection.property != None) {
      Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(d, w, into, 0, 0, False, AnyPropertyType, &type, &format, &items, &after,
                         &data);
      if (data) XFree(data);
      pieces = type == XInternAtom(d, "INCR", False);
    }
    XDestroyWindow(d, w);
  }
  XCloseDisplay(d);
  return pieces;
}

}  // namespace pk::win

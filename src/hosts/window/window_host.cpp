// Each pump takes the window's events in order: motion and buttons become
// machine pixels (the screen's factor and place taken off, clamped into the
// pointer's range), keys become key-state changes and type-ahead bytes, text
// input becomes Shift_JIS. A present composes what changed, scales that
// rectangle into the window surface and shows only it, at most about 60
// times a second.
#include "hosts/window/window_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "hosts/common/window_title.h"
#include "hosts/window/clipboard_x11.h"
#include "hosts/window/key_map.h"
#include "hosts/window/lost_display.h"
#include "hosts/window/screen_fit.h"
#include "hosts/window/window_icon.h"
#include "hosts/window/window_title_x11.h"
#include "platform/machine.h"
#include "platform/sjis.h"

namespace pk::win {

int64_t steady_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

WindowHost::WindowHost(SDL_Window* window) : window_(window), start_ms_(steady_ms()) { refit(); }

void WindowHost::refit() {
  // A resize leaves the old surface behind: SDL makes one of the new size.
  surface_ = SDL_GetWindowSurface(window_);
  width_px_ = surface_ ? surface_->w : 0;
  height_px_ = surface_ ? surface_->h : 0;
  fit_ = fit_screen(width_px_, height_px_);
  full_draw_due_ = true;
}

void WindowHost::handle(Machine& m, const SDL_Event& e) {
  const auto to_machine = [&](int x, int y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    int mx = 0, my = 0;
    window_to_machine(fit_, x, y, w, h, width_px_, height_px_, m.mouse.y_min_px, m.mouse.y_max_px,
                      &mx, &my);
    m.host_mouse_move(mx, my);
  };
  switch (e.type) {
    case SDL_MOUSEMOTION:
      to_machine(e.motion.x, e.motion.y);
      got_input_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                         : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                               : -1;
      if (button < 0) break;
      to_machine(e.button.x, e.button.y);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      (button == 0 ? left_ : right_) = down;
      m.host_mouse_button(button, down);
      got_input_ = true;
      break;
    }
    case SDL_MOUSEWHEEL: {
      // SDL counts away from the user as positive; the machine, as the
      // sheet's lines go, counts it as up.
      const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (notches == 0) break;
      if (SDL_GetModState() & KMOD_CTRL) {
        step_scale(notches > 0 ? 1 : -1);
        break;
      }
      m.host_wheel(-notches);
      got_input_ = true;
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        const EditKey edit = window_edit_key(e.key.keysym.sym, e.key.keysym.mod);
        if (edit != EditKey::None) m.host_edit_key(edit);
        if (window_paste_key(e.key.keysym.sym, e.key.keysym.mod)) paste_clipboard(m);
      }
      const auto k = window_key(e.key.keysym.scancode);
      if (!k) break;
      const bool down = e.type == SDL_KEYDOWN;
      if (!e.key.repeat) m.host_key(k->key, down);
      if (down && !k->typed.empty()) m.host_type(k->typed);
      got_input_ = true;
      break;
    }
    case SDL_TEXTINPUT: {
      // What the keyboard or the input method typed, as Shift_JIS; a
      // character without a Shift_JIS form is left out.
      const std::string bytes = sjis(e.text.text);
      if (!bytes.empty()) m.host_type(bytes);
      got_input_ = true;
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESIZED) {
        refit();
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        full_draw_due_ = true;
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys let go outside the window never come back as releases.
        for (KeyBit k : {kKeyShift, kKeyCtrl, kKeyGrph, kKeyEsc, kKeyReturn, kKeyUp, kKeyDown})
          m.host_key(k, false);
      }
      break;
    case SDL_QUIT:
      // A Wayland display that is gone says so as a close request.
      end_if_display_lost(window_);
      // A request for the editor to take at its next wait, not a click:
      // a click would answer whatever question is open.
      m.host_close_request();
      got_input_ = true;
      break;
    default:
      break;
  }
}

// The window one whole factor larger or smaller, as far as the display's
// usable area allows. A maximised or full-screen window keeps the size the
// desktop gave it.
void WindowHost::step_scale(int steps) {
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
  SDL_Rect usable{0, 0, kGraphicsWidthPx, kGraphicsHeightPx};
  SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable);
  const int scale = fit_.scale + steps;
  if (scale < 1 || (steps > 0 && scale > initial_scale(usable.w, usable.h))) return;
  // The drawable pixels of a point, on a display of high density.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const int density = w > 0 ? std::max(1, width_px_ / w) : 1;
  SDL_SetWindowSize(window_, kGraphicsWidthPx * scale / density,
                    kGraphicsHeightPx * scale / density);
}

void WindowHost::paste_clipboard(Machine& m) {
  // A text that X hands over in pieces is one SDL reads as none, and once
  // SDL has asked, the owner is busy with that transfer: asked first, the
  // editor refuses it as too large, as it does any text past its size.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && !std::strcmp(driver, "x11") && x_clipboard_comes_in_pieces()) {
    m.host_paste("", false);
    got_input_ = true;
    return;
  }
  if (!SDL_HasClipboardText()) return;
  char* text = SDL_GetClipboardText();
  if (text) m.host_paste(text);
  SDL_free(text);
  got_input_ = true;
}

void WindowHost::pump(Machine& m, bool wants_input) {
  got_input_ = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(m, e);
  idle_.note_pump(m, wants_input, got_input_);
}

void WindowHost::draw_all() {
  canvas_.draw_all(surface_, compositor_.image(), fit_);
  // A surface lost to a resize not yet reported is fetched again next time.
  if (!surface_ || SDL_UpdateWindowSurface(window_) != 0) {
    refit();
    return;
  }
  full_draw_due_ = false;
}

void WindowHost::show_title(const Machine& m) {
  std::string title = window_title(m.recovery_copy());
  if (title == title_) return;
  title_ = std::move(title);
  set_window_title(window_, title_);
}

void WindowHost::show_icon(const Machine& m) {
  if (icon_shown_) return;
  std::vector<uint32_t> px = icon_pixels(m);
  if (px.empty()) return;  // until start-up has drawn the logo
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kIconPx, kIconPx, 32,
                                                         kIconPx * 4, SDL_PIXELFORMAT_RGB888);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
  icon_shown_ = true;
}

void WindowHost::draw(Machine& m) {
  show_title(m);
  show_icon(m);
  const PixelRect changed = compositor_.compose(m, blink_shown_at(steady_ms() - start_ms_));
  // A draw that changed nothing is no frame: the next change after it
  // still shows at once.
  if (full_draw_due_) {
    draw_all();
    last_frame_ms_ = steady_ms();
  } else if (!changed.empty()) {
    // Only the cells that changed: a blink is one cell's square of pixels.
    const PixelRect out = canvas_.draw(surface_, compositor_.image(), changed, fit_);
    const SDL_Rect rect{out.x, out.y, out.w, out.h};
    if (!out.empty() && SDL_UpdateWindowSurfaceRects(window_, &rect, 1) != 0) refit();
    last_frame_ms_ = steady_ms();
  }
  frame_pending_ = false;
}

void WindowHost::present(Machine& m) {
  // A block the editor put out goes to the desktop's clipboard at once.
  if (clipboard_gen_ != m.clipboard.generation) {
    clipboard_gen_ = m.clipboard.generation;
    SDL_SetClipboardText(m.clipboard.copied.c_str());
  }
  if (steady_ms() - last_frame_ms_ < kFrameMs) {
    frame_pending_ = true;  // drawn when its slot comes, at the latest before an idle wait
    return;
  }
  draw(m);
}

bool WindowHost::idle(const Machine& m) const { return idle_.waiting(m, left_ || right_); }

// Lets `ms` pass, drawing a frame held back by the rate as soon as its slot
// comes rather than at the end of the pause; with `until_moved` it takes
// the window's events meanwhile and ends once the pointer has moved.
// Gives the time that passed.
int WindowHost::pace(Machine& m, int ms, bool until_moved) {
  const int64_t start = steady_ms(), end = start + ms;
  for (;;) {
    if (frame_pending_ && steady_ms() - last_frame_ms_ >= kFrameMs) draw(m);
    const int64_t now = steady_ms();
    if (until_moved && m.pointer_move_pending()) return static_cast<int>(now - start);
    if (now >= end) return ms;
    const int64_t until = frame_pending_ ? std::min(end, last_frame_ms_ + kFrameMs) : end;
    const int timeout = static_cast<int>(std::max<int64_t>(0, until - now));
    if (!until_moved) {
      SDL_Delay(static_cast<Uint32>(timeout));
    } else if (SDL_WaitEventTimeout(nullptr, timeout)) {
      pump(m, false);
    }
  }
}

int WindowHost::wait_unless_moved(Machine& m, int ms) {
  if (idle(m) || ms <= 1) {
    wait(m, ms);
    return ms;
  }
  return pace(m, ms, true);
}

void WindowHost::wait(Machine& m, int ms) {
  if (!idle(m)) {
    if (ms > 0) pace(m, ms, false);
    if (frame_pending_ && steady_ms() - last_frame_ms_ >= kFrameMs) draw(m);
    return;
  }
  // Nothing is held and the editor found nothing new: it cannot change
  // until an event comes, so sleep on the window's events. Only the blink
  // (or a frame held back by the rate) wakes it before that.
  if (frame_pending_) {
    const int64_t left = last_frame_ms_ + kFrameMs - steady_ms();
    if (left > 0) SDL_Delay(static_cast<Uint32>(left));
    draw(m);
  }
  int timeout = -1;
  if (compositor_.blinks()) {
    const int64_t t = steady_ms() - start_ms_;
    timeout = static_cast<int>(kBlinkHalfPeriodMs - t % kBlinkHalfPeriodMs) + 1;
  }
  if (timeout < 0) {
    SDL_WaitEvent(nullptr);
  } else {
    SDL_WaitEventTimeout(nullptr, timeout);
  }
  pump(m, true);
  draw(m);
}

void WindowHost::keep_window_alive(int timeout_ms) {
  SDL_Event e;
  if (!SDL_WaitEventTimeout(&e, timeout_ms)) return;
  do {
    if (e.type == SDL_QUIT) quit_while_away_ = true;
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refit();
      full_draw_due_ = true;
    }
  } while (SDL_PollEvent(&e));
  if (full_draw_due_) draw_all();
}

void WindowHost::after_program(Machine& m) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refit();
    if (e.type == SDL_QUIT) quit_while_away_ = true;
  }
  // The close button pressed while the program ran still ends the editor.
  if (quit_while_away_) m.host_close_request();
  quit_while_away_ = false;
  left_ = right_ = false;
  full_draw_due_ = true;
  draw(m);
}

}  // namespace pk::win

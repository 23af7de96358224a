// The window host: the machine's screen in an SDL2 window, scaled by a
// whole factor, with the mouse, the keys and text input (an input method
// included) of the desktop. SDL types stay inside this folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hosts/common/compositor.h"
#include "hosts/common/idle_watch.h"
#include "hosts/window/window_canvas.h"
#include "platform/host.h"

struct SDL_Window;
union SDL_Event;

namespace pk {

class Machine;

namespace win {

class WindowHost : public Host {
 public:
  static constexpr int kFrameMs = 16;  // about 60 frames a second at most

  explicit WindowHost(SDL_Window* window);

  void pump(Machine& m, bool wants_input) override;
  void present(Machine& m) override;
  void wait(Machine& m, int ms) override;
  int wait_unless_moved(Machine& m, int ms) override;

  // Events that came while a program ran are dropped, and the window drawn again.
  void after_program(Machine& m);
  const GlyphFont& font() const { return compositor_.font(); }
  // Draws the window while something else waits (a program running in a
  // terminal emulator): exposes and resizes only, input is dropped.
  void keep_window_alive(int timeout_ms);

 private:
  void handle(Machine& m, const SDL_Event& e);
  void draw(Machine& m);
  // Everything again: the first frame, after an expose, a resize or a
  // program that had the desktop.
  void draw_all();
  void show_title(const Machine& m);
  void show_icon(const Machine& m);
  bool idle(const Machine& m) const;
  int pace(Machine& m, int ms, bool until_moved);
  void paste_clipboard(Machine& m);
  void step_scale(int steps);
  void refit();

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // the window's pixels, again after each resize
  WindowCanvas canvas_;
  Compositor compositor_;
  int64_t start_ms_;
  int width_px_ = 0, height_px_ = 0;  // the window surface
  ScreenFit fit_;
  bool left_ = false, right_ = false;  // buttons as the window saw them
  bool full_draw_due_ = true;
  bool frame_pending_ = false;
  int64_t last_frame_ms_ = -kFrameMs;  // when the last frame that showed anything went out
  IdleWatch idle_;
  bool got_input_ = false;
  uint64_t clipboard_gen_ = 0;     // the machine's clipboard generation last set
  std::string title_ = "plotkit";  // as the window was opened
  bool icon_shown_ = false;
  bool quit_while_away_ = false;
};

int64_t steady_ms();

}  // namespace win
}  // namespace pk

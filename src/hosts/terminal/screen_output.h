// What the terminal shows of the machine, and how it gets there: the cell
// renderer's characters, or a picture. The host decides when a frame goes
// out and writes it; an output decides what its bytes are.
#pragma once

#include <string>

#include "hosts/terminal/input_decoder.h"
#include "hosts/terminal/pixel_setup.h"
#include "hosts/terminal/renderer.h"

namespace pk {

class Machine;

namespace term {

class ScreenOutput {
 public:
  virtual ~ScreenOutput() = default;
  // Appends to `out` what brings the terminal from the frame it shows to the
  // machine's screen and text cursor now; nothing where nothing changed.
  virtual void present(const Machine& m, std::string& out) = 0;
  // The next present draws everything (after a resize, a resume, a notice,
  // a program that used the terminal).
  virtual void invalidate() = 0;
  // What changed: bytes and cells sent, for the last frame and in all.
  virtual const RenderStats& stats() const = 0;

  // Whether the screen fits a terminal of `size`, and what to say while it
  // does not; the cell output needs 80 x 25 cells.
  virtual bool fits(const TerminalSize& size) const;
  virtual std::string too_small(const TerminalSize& size) const;
  // The terminal changed size (the next present draws everything); and what
  // to ask it then, its answers coming back through take_answer().
  virtual void resized(const TerminalSize& size) { (void)size; }
  virtual std::string resize_queries() const { return {}; }
  virtual void take_answer(const TermInput& answer) { (void)answer; }
  // Appends what takes the output's own marks (a picture) off the terminal,
  // before a notice or a program uses it.
  virtual void clear(std::string& out) { (void)out; }
  // A pointer report of the terminal as a cell of the machine's screen:
  // the cell output's cells are the screen's.
  virtual void place_pointer(TermInput& move) const { (void)move; }
};

}  // namespace term
}  // namespace pk

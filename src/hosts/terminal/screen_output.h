// What the terminal shows of the machine, and how it gets there: the cell
// renderer's characters, or a picture. The host decides when a frame goes
// out and writes it; an output decides what its bytes are.
#pragma once

#include <string>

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
};

}  // namespace term
}  // namespace pk

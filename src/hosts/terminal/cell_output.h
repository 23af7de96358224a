// The terminal's own characters: each cell of the machine's screen as a
// glyph in the terminal's font, the graphics behind it as braille dots.
#pragma once

#include "hosts/terminal/frame.h"
#include "hosts/terminal/renderer.h"
#include "hosts/terminal/screen_output.h"

namespace pk::term {

class CellOutput : public ScreenOutput {
 public:
  // `background_erase`: the terminal fills erased cells with the current
  // background (bce).
  CellOutput(ColourDepth depth, UnsureWidth unsure, bool background_erase = true)
      : renderer_(depth) {
    renderer_.set_unsure_width(unsure);
    renderer_.set_background_erase(background_erase);
    painter_.set_terminal_colours(depth == ColourDepth::TerminalColours);
  }

  void present(const Machine& m, std::string& out) override;
  void invalidate() override { renderer_.invalidate(); }
  const RenderStats& stats() const override { return renderer_.stats(); }

 private:
  FramePainter painter_;
  Renderer renderer_;
  TermFrame frame_{};
};

}  // namespace pk::term

// The terminal's pixel output: the compositor's picture of the machine, as
// the window shows it, enlarged by a whole factor and sent as sixel images
// or kitty graphics. Only the parts that differ from what the terminal
// shows go out: for sixel each changed band of text rows, as narrow as its
// changes; for kitty the changed tiles (8 cells of a row each), each an
// image of its own replaced in place over the whole picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/compositor.h"
#include "hosts/terminal/pixel_setup.h"
#include "hosts/terminal/pixels/scaled_picture.h"
#include "hosts/terminal/screen_output.h"

namespace pk::term {

class PixelOutput : public ScreenOutput {
 public:
  // The picture's tiles, in machine pixels.
  static constexpr int kTileW = 64, kTileH = 16;
  static constexpr int kTileCols = 640 / kTileW, kTileRows = 400 / kTileH;

  explicit PixelOutput(const PixelSetup& setup);

  void present(const Machine& m, std::string& out) override;
  void invalidate() override { valid_ = false; }
  const RenderStats& stats() const override { return stats_; }
  bool fits(const TerminalSize& size) const override;
  std::string too_small(const TerminalSize& size) const override;
  void resized(const TerminalSize& size) override;
  std::string resize_queries() const override;
  void take_answer(const TermInput& answer) override;
  void clear(std::string& out) override;
  void place_pointer(TermInput& move) const override;

  int scale() const { return scale_; }
  // The largest whole factor at which the picture fits a terminal of `size`
  // with cells of `cell_w_px` x `cell_h_px`: up to where a text cell covers
  // a terminal cell; 0 when even the picture as it is does not fit.
  static int scale_for(PixelProtocol protocol, int cell_w_px, int cell_h_px,
                       const TerminalSize& size);
  // The pixels the protocol leaves free below the picture.
  static int height_below_px(PixelProtocol protocol, int cell_h_px);

 private:
  void send_all(std::string& out);
  void send_changes(PixelRect changed, std::string& out);
  void send_part(PixelRect part_px, uint32_t id, int z, std::string& out);
  void update_scale();

  PixelSetup setup_;
  Compositor compositor_;
  int scale_ = 1;
  bool valid_ = false;
  Image shown_;  // the picture as the terminal shows it, unscaled
  size_t whole_bytes_ = 0;  // what the whole picture cost when it went last
  RenderStats stats_;
};

}  // namespace pk::term

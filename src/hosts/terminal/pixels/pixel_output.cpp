// A frame goes out in three steps: the compositor brings its picture up to
// the machine and says the area it drew again; within it, the picture is
// compared with what the terminal shows, text row by text row (and tile by
// tile for kitty); the parts that differ are sent, or the whole picture
// when it was invalid or most of it changed.
#include "hosts/terminal/pixels/pixel_output.h"

#include <algorithm>
#include <cstring>

#include "hosts/terminal/pixels/kitty_encoder.h"
#include "hosts/terminal/pixels/sixel_encoder.h"
#include "hosts/terminal/terminal_host.h"
#include "platform/machine.h"

namespace pk::term {
namespace {

constexpr uint32_t kWholeId = 1;  // kitty: the whole picture, under the tiles
constexpr uint32_t kFirstTileId = 2;
// Past this many changed tiles the whole picture costs less than they do.
constexpr int kMostTiles = PixelOutput::kTileCols * PixelOutput::kTileRows / 2;
constexpr int kCellW = 8, kCellH = 16;  // a text cell in machine pixels

}  // namespace

PixelOutput::PixelOutput(const PixelSetup& setup) : setup_(setup) {
  compositor_.hide_pointer();  // the terminal's own pointer shows where it is
  update_scale();
}

// xterm draws no sixel band that starts in the last text row without
// scrolling the screen, even in sixel display mode: a sixel picture leaves
// that row free.
int PixelOutput::height_below_px(PixelProtocol protocol, int cell_h_px) {
  return protocol == PixelProtocol::Sixel ? cell_h_px : 0;
}

int PixelOutput::scale_for(PixelProtocol protocol, int cell_w_px, int cell_h_px,
                           const TerminalSize& size) {
  if (cell_w_px <= 0 || cell_h_px <= 0) return 0;
  int scale = std::max(1, std::min(cell_w_px / kCellW, cell_h_px / kCellH));
  const int width = size.cols * cell_w_px;
  const int height = size.rows * cell_h_px - height_below_px(protocol, cell_h_px);
  while (scale > 0 && (kGraphicsWidthPx * scale > width || kGraphicsHeightPx * scale > height))
    --scale;
  return scale;
}

void PixelOutput::update_scale() {
  const int scale = scale_for(setup_.protocol, setup_.cell_w_px, setup_.cell_h_px, setup_.size);
  if (scale > 0 && scale != scale_) valid_ = false;
  if (scale > 0) scale_ = scale;
}

bool PixelOutput::fits(const TerminalSize& size) const {
  return scale_for(setup_.protocol, setup_.cell_w_px, setup_.cell_h_px, size) > 0;
}

std::string PixelOutput::too_small(const TerminalSize& size) const {
  const std::string now = std::to_string(size.cols * setup_.cell_w_px) + " x " +
                          std::to_string(size.rows * setup_.cell_h_px);
  const std::string needed =
      "640 x " +
      std::to_string(kGraphicsHeightPx + height_below_px(setup_.protocol, setup_.cell_h_px));
  return laid_out({"plotkit", "needs", "a", "terminal", "of", needed, "pixels", "for", "its",
                   "picture", "(this", "one", "is", now + ").", "", "Make", "it", "larger", "to",
                   "go", "on."},
                  size.cols);
}

// A terminal that keeps its size in pixels for the kernel says its cells
// there; one that does not is asked again.
void PixelOutput::resized(const TerminalSize& size) {
  setup_.size = size;
  if (size.cols > 0 && size.rows > 0 && size.width_px > 0 && size.height_px > 0) {
    setup_.cell_w_px = size.width_px / size.cols;
    setup_.cell_h_px = size.height_px / size.rows;
  }
  valid_ = false;
  update_scale();
}

std::string PixelOutput::resize_queries() const {
  return setup_.size.width_px > 0 ? std::string() : std::string("\x1b[16t");  // a cell's pixels
}

void PixelOutput::take_answer(const TermInput& answer) {
  if (answer.kind != TermInput::SizeReport || answer.mode != 6 || answer.col <= 0 ||
      answer.row <= 0)
    return;
  if (answer.col == setup_.cell_w_px && answer.row == setup_.cell_h_px) return;
  setup_.cell_w_px = answer.col;
  setup_.cell_h_px = answer.row;
  valid_ = false;
  update_scale();
}

void PixelOutput::clear(std::string& out) {
  if (setup_.protocol == PixelProtocol::Kitty) out += kKittyDeleteAll;
  out += "\x1b[0m\x1b[H\x1b[2J";  // the sixel images go with the text
  valid_ = false;
}

void PixelOutput::place_pointer(TermInput& move) const {
  if (move.kind != TermInput::Move) return;
  // The terminal's pixel under the pointer: reported, or the middle of the
  // reported cell. Pixels count from 0 (xterm, kitty), cells from 1: the
  // decoder took one off as for a cell.
  int x = move.col + 1, y = move.row + 1;
  if (!setup_.pointer_pixels) {
    x = move.col * setup_.cell_w_px + setup_.cell_w_px / 2;
    y = move.row * setup_.cell_h_px + setup_.cell_h_px / 2;
  }
  const int x_px = x / scale_, y_px = y / scale_;
  // Beside the picture is beside the screen.
  move.col = x_px < kGraphicsWidthPx ? x_px / kCellW : kScreenCols;
  move.row = y_px < kGraphicsHeightPx ? y_px / kCellH : kScreenRows;
}

void PixelOutput::present(const Machine& m, std::string& out) {
  const size_t start = out.size();
  stats_.last_cells = 0;
  const PixelRect changed = compositor_.compose(m, true);  // no blinking: nothing to do when idle
  if (!valid_) {
    send_all(out);
  } else if (!changed.empty()) {
    send_changes(changed, out);
  }
  stats_.count_present(out.size() - start);
}

void PixelOutput::send_all(std::string& out) {
  clear(out);
  shown_ = compositor_.image();
  valid_ = true;
  const size_t start = out.size();
  send_part({0, 0, kGraphicsWidthPx, kGraphicsHeightPx}, kWholeId, 0, out);
  whole_bytes_ = out.size() - start;
  stats_.last_cells = kScreenCells;
}

// The parts of `changed` where the picture differs from what the terminal
// shows: by text row, the columns from the first to the last pixel that
// differs; for kitty, by tile.
void PixelOutput::send_changes(PixelRect changed, std::string& out) {
  const Image& now = compositor_.image();
  const int w = now.width_px;
  const int row0 = changed.y / kCellH, row1 = (changed.y + changed.h - 1) / kCellH;
  struct Span {
    int x0 = 0, x1 = 0;  // pixels from x0 to x1 - 1 differ
    bool any = false;
    std::array<bool, kTileCols> tiles{};
  };
  std::array<Span, kScreenRows> spans{};
  int tiles = 0;
  for (int row = row0; row <= row1; ++row) {
    Span& span = spans[static_cast<size_t>(row)];
    for (int y = row * kCellH; y < (row + 1) * kCellH; ++y) {
      const uint32_t* a = &now.pixels[static_cast<size_t>(y) * w];
      const uint32_t* b = &shown_.pixels[static_cast<size_t>(y) * w];
      for (int x = changed.x; x < changed.x + changed.w; ++x) {
        if (a[x] == b[x]) continue;
        if (!span.any || x < span.x0) span.x0 = x;
        if (!span.any || x + 1 > span.x1) span.x1 = x + 1;
        span.any = true;
        span.tiles[static_cast<size_t>(x / kTileW)] = true;
      }
    }
    for (bool t : span.tiles) tiles += t;
  }
  if (tiles > kMostTiles) {
    send_all(out);
    return;
  }
  if (setup_.protocol == PixelProtocol::Kitty) {
    // Each tile is a PNG of its own: where they come to more than the
    // whole picture did, the whole picture goes instead.
    std::string tiles_out;
    int cells = 0;
    for (int row = row0; row <= row1; ++row)
      for (int t = 0; t < kTileCols; ++t) {
        if (!spans[static_cast<size_t>(row)].tiles[static_cast<size_t>(t)]) continue;
        const uint32_t id = kFirstTileId + static_cast<uint32_t>(row * kTileCols + t);
        send_part({t * kTileW, row * kTileH, kTileW, kTileH}, id, 1, tiles_out);
        cells += kTileW / kCellW;
      }
    if (tiles_out.size() > whole_bytes_) {
      send_all(out);
      return;
    }
    out += tiles_out;
    stats_.last_cells += cells;
  } else {
    // Rows that changed one after another go as one band.
    for (int row = row0; row <= row1;) {
      if (!spans[static_cast<size_t>(row)].any) {
        ++row;
        continue;
      }
      int last = row, x0 = spans[static_cast<size_t>(row)].x0,
          x1 = spans[static_cast<size_t>(row)].x1;
      while (last + 1 <= row1 && spans[static_cast<size_t>(last + 1)].any) {
        ++last;
        x0 = std::min(x0, spans[static_cast<size_t>(last)].x0);
        x1 = std::max(x1, spans[static_cast<size_t>(last)].x1);
      }
      send_part({x0, row * kCellH, x1 - x0, (last - row + 1) * kCellH}, 0, 0, out);
      stats_.last_cells += (last - row + 1) * ((x1 - 1) / kCellW - x0 / kCellW + 1);
      row = last + 1;
    }
  }
  for (int y = changed.y; y < changed.y + changed.h; ++y)
    std::memcpy(&shown_.pixels[static_cast<size_t>(y) * w + changed.x],
                &now.pixels[static_cast<size_t>(y) * w + changed.x],
                static_cast<size_t>(changed.w) * sizeof(uint32_t));
}

// One part of the picture (in machine pixels) at the terminal's scale.
void PixelOutput::send_part(PixelRect part_px, uint32_t id, int z, std::string& out) {
  const ScaledPicture picture{&compositor_.image(), scale_};
  const PixelRect part{part_px.x * scale_, part_px.y * scale_, part_px.w * scale_,
                       part_px.h * scale_};
  if (setup_.protocol == PixelProtocol::Sixel) {
    const size_t start = out.size();
    encode_sixel(picture, part, {}, out);  // sixel display mode: from the top left
    // mlterm shows its text cursor again after an image, over the picture.
    if (out.size() > start) out += "\x1b[?25l";
    return;
  }
  KittyPlacement at;
  at.id = id;
  at.col = part.x / setup_.cell_w_px;
  at.row = part.y / setup_.cell_h_px;
  at.x_px = part.x % setup_.cell_w_px;
  at.y_px = part.y % setup_.cell_h_px;
  at.z = z;
  encode_kitty(picture, part, at, out);
}

}  // namespace pk::term

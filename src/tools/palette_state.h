// The sub-menu palette: which of the two palettes is in use and how the
// chosen character is drawn. Both are kept from one run of the sub-menu to
// the next; neither is stored in the info file.
#pragma once

#include <cstdint>

namespace pk {

// PaletteKind: the half-width palette (one cell a character) or the
// full-width one (two cells).
enum class PaletteKind : uint8_t { Half = 0, Full = 1 };
constexpr PaletteKind other_kind(PaletteKind kind) {
  return kind == PaletteKind::Half ? PaletteKind::Full : PaletteKind::Half;
}
// DrawMode: a left click in the window draws one cell (点描画) or starts a
// line (線描画).
enum class DrawMode : uint8_t { Point = 0, Line = 1 };

struct PaletteState {
  PaletteKind kind = PaletteKind::Half;
  DrawMode draw_mode = DrawMode::Point;
  uint8_t switch_flag = 0;  // set by a palette editor that hands over to the other
};

}  // namespace pk

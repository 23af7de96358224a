// The one engine behind every map piece. A tool waits for a left press in
// the edit window, then drags: with the left button alone the piece follows
// the pointer on the screen only and the window scrolls in the zones above
// and below it; the release puts the piece into the sheet. With both
// buttons held the piece is put at every pass (continuous drawing).
#include <algorithm>

#include "core/dispatch.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/screen_frame.h"
#include "core/screen_layout.h"
#include "core/sheet.h"
#include "core/tool_scope.h"
#include "stamping/stamping.h"

namespace pk {
namespace {

// The pointer's whole range while waiting; row 1's last pixel line is the
// top of the range while dragging, so row 0 with its Help and lock boxes
// cannot be reached in a drag.
constexpr int kScreenTopPx = 0;
constexpr int kScreenBottomPx = row_bottom_px(kScreenRows - 1);
constexpr int kDragTopPx = row_bottom_px(kTopRuleRow);

bool anchor_allowed(const Editor& ed, const PartSpec& piece) {
  const CellPos at = ed.mouse.cell;
  return at.row >= kWindowFirstRow && at.row <= piece.lowest_row && at.col <= piece.rightmost_col;
}

enum class Next { Waiting, Dragging };

// Writes the piece where the anchor allows it; the continuous flag decides
// whether the drag goes on. The window is redrawn either way: a release seen
// first past C or in a scroll zone must not leave the last pass's preview
// standing on a sheet that never received it.
Next put(Editor& ed, const PartSpec& piece) {
  // In continuous drawing a piece goes down at every cell the pointer went
  // over since the last pass, so a fast stroke is not broken.
  visit_passed_cells(ed.mouse, [&] {
    if (anchor_allowed(ed, piece)) write_piece_to_sheet(ed, piece);
  });
  refresh_edit_window(ed);
  return ed.stamping.continuous ? Next::Dragging : Next::Waiting;
}

Next dragging_pass(Editor& ed, const PartSpec& piece) {
  Machine& pc = ed.pc;
  pc.set_pointer_y_range(kDragTopPx, piece.floor_px);
  pc.pause_short();
  ed.stamping.continuous = false;
  poll_mouse(ed);
  const MouseState& ms = ed.mouse;
  if (!ms.left) return put(ed, piece);
  if (ms.right) {
    ed.stamping.continuous = true;
    return put(ed, piece);
  }
  if (ms.cell.row < kWindowFirstRow) {
    scroll_up_one(ed);
    refresh_edit_window(ed);
  } else if (ms.cell.row > piece.lowest_row) {
    scroll_down_one(ed);
    refresh_edit_window(ed);
  } else if (ms.cell.col > piece.rightmost_col) {
    refresh_edit_window(ed);  // takes the preview off
  } else {
    draw_piece_on_screen(ed, piece);
  }
  return Next::Dragging;
}

// End: a right click, or a left click that chose a MenuItem.
enum class Waited { Stay, Drag, End };

Waited waiting_pass(Editor& ed, const PartSpec*& piece) {
  Machine& pc = ed.pc;
  pc.set_pointer_y_range(kScreenTopPx, kScreenBottomPx);
  ed.stamping.continuous = false;
  pc.pause_short();
  poll_mouse(ed);
  const MouseState& ms = ed.mouse;
  if (ms.right) return Waited::End;
  if (!ms.left) return Waited::Stay;
  classify_click(ed);
  if (ed.dispatch.menu_item != MenuItem::None) return Waited::End;
  if (piece->road && ms.cell.row == kPromptRow) {
    const RoadDirection to = direction_at(ms.cell.col);
    if (to != RoadDirection::None && to != piece->direction) {
      relabel_direction(ed, piece->direction, to);
      ed.stamping.direction = to;
      piece = &road_piece(piece->size, to);
      // The new piece starts afresh, as a tool does.
      ed.dispatch.menu_item = MenuItem::None;
      ed.dispatch.tool_active = 1;
    }
    return Waited::Stay;
  }
  if (!in_edit_window(ms.cell.row)) return Waited::Stay;
  return Waited::Drag;
}

}  // namespace

void draw_piece_on_screen(Editor& ed, const PartSpec& piece) {
  refresh_edit_window(ed);
  const int first = cell_screen_offset(ed);
  for (int r = 0; r < piece.height; ++r) {
    const int at = first + r * kScreenCols;
    if (at < 0 || at + piece.width > kScreenCells) break;
    ed.pc.write_text_codes(at, piece.cells.data() + r * piece.width, piece.width);
  }
}

void write_piece_to_sheet(Editor& ed, const PartSpec& piece) {
  auto& cells = ed.sheet.edit_data;
  const int first = cell_data_offset(ed);
  for (int r = 0; r < piece.height; ++r) {
    const int at = first + r * kSheetCols;
    if (at < 0 || at + piece.width > kStoreCells) break;
    std::copy_n(piece.cells.begin() + r * piece.width, piece.width, cells.begin() + at);
  }
}

void run_part_tool(Editor& ed, const PartSpec& first) {
  const PartSpec* piece = &first;
  // A piece changed in the loop is a road of the same size: the label stays.
  const ToolScope scope(ed, first.item);

  Next state = Next::Waiting;
  for (;;) {
    if (state == Next::Dragging) {
      state = dragging_pass(ed, *piece);
      continue;
    }
    const Waited waited = waiting_pass(ed, piece);
    if (waited == Waited::End) break;
    if (waited == Waited::Drag) state = Next::Dragging;
  }

  if (piece->road) close_direction_box(ed);
}

}  // namespace pk

// The layout view (レイアウト): all 57 lines of the sheet at once as a small
// graphics image in a frame inside the edit window, one dot pair per drawn
// cell. The text over the image is blanked while the view opens; the four
// shifts of the command bar still work and the image follows each of them.
#include "tools/layout_view.h"

#include "core/close_request.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/screen_layout.h"
#include "core/sheet.h"
#include "core/tool_table.h"
#include "tools/sheet_shift.h"

namespace pk {
namespace {

// The image: cell (line L, column c) is the dots (541 + c, 51 + 2(L - 1))
// and the one below; the frame runs one pixel outside a one-pixel margin.
constexpr int kImageXPx = 541, kImageYPx = 51;
constexpr int kFrameX1Px = 539, kFrameY1Px = 49, kFrameX2Px = 622, kFrameY2Px = 165;
constexpr int kFieldColour = 7, kDotColour = 0, kFrameColour = 0;

// The text cells blanked over the image: screen rows 3 to 13, columns 67 to 77.
constexpr int kBlankFirstRow = 3, kBlankLastRow = 13;
constexpr int kBlankFirstCol = 67, kBlankLastCol = 77;

// The shift labels of the sub-menu's command bar, which stays on the
// screen under the view.
struct ShiftLabel {
  ScreenArea area;
  void (*shift)(Editor&);
};
constexpr ShiftLabel kShiftLabels[] = {
    {{kHintRow, 32, 37}, shift_left},
    {{kHintRow, 41, 46}, shift_right},
    {{kHintRow, 50, 55}, shift_up},
    {{kHintRow, 59, 64}, shift_down},
};

bool shift_at_pointer(Editor& ed) {
  for (const ShiftLabel& label : kShiftLabels) {
    if (label.area.contains(ed.mouse.cell)) {
      label.shift(ed);
      return true;
    }
  }
  return false;
}

}  // namespace

void draw_layout_image(Editor& ed) {
  Machine& pc = ed.pc;
  pc.graphics_view(kFrameX1Px, kFrameY1Px, kFrameX2Px, kFrameY2Px, kFieldColour, kFrameColour);
  for (int line = 1; line <= kSheetLines; ++line) {
    for (int col = 0; col < kSheetCols; ++col) {
      // A blank, or a full-width half whose low byte is 0x20, stays empty.
      if ((ed.sheet.at(line, col) & 0xFF) == 0x20) continue;
      const int x = kImageXPx + col, y = kImageYPx + 2 * (line - 1);
      pc.graphics_dot(x, y, kDotColour);
      pc.graphics_dot(x, y + 1, kDotColour);
    }
  }
}

void layout_view(Editor& ed) {
  Machine& pc = ed.pc;
  const ToolMode saved_mode = ed.dispatch.tool_mode;
  ed.dispatch.tool_mode = ToolMode::LayoutView;
  for (int row = kBlankFirstRow; row <= kBlankLastRow; ++row)
    for (int col = kBlankFirstCol; col <= kBlankLastCol; ++col)
      pc.set_text_code(row * kScreenCols + col, kBlankCell);
  draw_layout_image(ed);
  // One shift per press: the image is drawn again at once, so a click that
  // lasts a few passes would otherwise move the sheet several cells.
  bool left_was_down = ed.mouse.left;  // the click on レイアウト may still be held
  for (;;) {
    pc.pause_short();
    poll_mouse(ed);
    if (close_requested(ed)) break;
    if (ed.mouse.right) {
      do {
        poll_mouse(ed);
      } while (ed.mouse.right);
      break;
    }
    const bool press = ed.mouse.left && !left_was_down;
    left_was_down = ed.mouse.left;
    if (press && shift_at_pointer(ed)) draw_layout_image(ed);
  }
  // The image is wiped and the background drawn as at start; the text
  // comes back over the blanked cells.
  pc.graphics_view(kFrameX1Px, kFrameY1Px, kFrameX2Px, kFrameY2Px, 0, 0);
  background_on(ed);
  refresh_edit_window(ed);
  ed.dispatch.tool_mode = saved_mode;
}

}  // namespace pk

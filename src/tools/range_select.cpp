// 範囲指定: a start click and an end click choose a rectangle of the edit
// window, highlighted as the pointer moves; the end click moves it into the
// paste buffer (left) or copies it there (right), and the next range can be
// chosen at once.
#include <optional>

#include "core/console_text.h"
#include "core/dispatch.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/paste_state.h"
#include "core/range_capture.h"
#include "core/screen_layout.h"
#include "core/tool_table.h"
#include "core/waits.h"
#include "tools/cut.h"

namespace pk {
namespace {

// The pointer stays in the edit window, so it neither scrolls nor reaches
// the menu while a range is chosen.
constexpr int kWindowTopPx = row_top_px(kWindowFirstRow);
constexpr int kWindowBottomPx = row_bottom_px(kWindowLastRow);
// 範囲指定 in the cut box.
constexpr int kSelectLabelCol = 20;

void show_start_prompt(Editor& ed) {
  blank_at(ed, kHintRow, 0, 77);
  print_at(ed, kHintRow, kPromptCol, "\x1b[0m始点を選択して下さい．（左クリック）");
}

// Waits for the start point, which is where the left button comes up; none
// when a right click ends the selection or the click picked a menu item.
std::optional<CellPos> wait_start_point(Editor& ed) {
  MouseState& ms = ed.mouse;
  for (;;) {
    ed.pc.pause_short();
    ed.paste.capture_mode = CaptureMode::Move;
    poll_mouse(ed);
    if (ms.right) return std::nullopt;
    if (!ms.left) continue;
    do {
      poll_mouse(ed);
    } while (ms.left);
    classify_click(ed);
    if (ed.dispatch.menu_item != MenuItem::None) return std::nullopt;
    if (in_edit_window(ms.cell.row)) return ms.cell;
  }
}

// The highlight follows the pointer until a click gives the end point;
// then the range is captured.
void choose_end_point(Editor& ed, CellPos s) {
  follow_range_highlight(ed, s);
  if (ed.mouse.right) ed.paste.capture_mode = CaptureMode::Copy;
  capture_range(ed, s, ed.mouse.cell);
  copy_paste_buffer_out(ed);
}

}  // namespace

void select_range(Editor& ed) {
  ed.pc.set_pointer_y_range(kWindowTopPx, kWindowBottomPx);
  print_at(ed, kPromptRow, kSelectLabelCol, "\x1b[7m範囲指定\x1b[0m");

  for (;;) {
    show_start_prompt(ed);
    // The click that opened 範囲指定 or ended the last capture is let go
    // first, so it never stands for the next start point or ends the selection.
    wait_release(ed);
    const std::optional<CellPos> s = wait_start_point(ed);
    if (!s) break;
    print_at(ed, kHintRow, kPromptCol,
             "終点を選択して下さい．　移動：左クリック　コピー：右クリック　　　 ");
    choose_end_point(ed, *s);
  }

  print_at(ed, kPromptRow, kSelectLabelCol, "\x1b[0m範囲指定\x1b[0m");
  blank_at(ed, kHintRow, 0, 77);
  ed.pc.set_pointer_y_range(0, kGraphicsHeightPx - 1);
  // A right click ends only the range selection; the cut tool goes on.
  wait_release(ed);
}

}  // namespace pk

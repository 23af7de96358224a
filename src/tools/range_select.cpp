// 範囲指定: a start click and an end click choose a rectangle of the edit
// window, highlighted as the pointer moves; the end click moves it into the
// paste buffer (left) or copies it there (right), and the next range can be
// chosen at once.
#include <algorithm>
#include <optional>

#include "core/console_text.h"
#include "core/dispatch.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/screen_layout.h"
#include "core/sheet.h"
#include "core/waits.h"
#include "tools/clipboard.h"
#include "tools/cut.h"
#include "tools/paste_state.h"

namespace pk {
namespace {

// The pointer stays in the edit window, so it neither scrolls nor reaches
// the menu while a range is chosen.
constexpr int kWindowTopPx = row_top_px(kWindowFirstRow);
constexpr int kWindowBottomPx = row_bottom_px(kWindowLastRow);
// 範囲指定 in the cut box.
constexpr int kSelectLabelCol = 20;

struct Rect {
  int left_col, right_col, top_row, bottom_row;
  int width() const { return right_col - left_col + 1; }
  int height() const { return bottom_row - top_row + 1; }
};

Rect rect_of(CellPos s, CellPos e) {
  return {std::min(s.col, e.col), std::max(s.col, e.col), std::min(s.row, e.row),
          std::max(s.row, e.row)};
}

// The AttrData / EditData index of a cell of the window.
int data_index(const Editor& ed, int row, int col) {
  return Sheet::cell_index(sheet_line_of_row(ed.sheet.top_line, row), col);
}

void set_attr_low(uint16_t& word, uint8_t attr) {
  word = static_cast<uint16_t>((word & 0xFF00) | attr);
}

void show_start_prompt(Editor& ed) {
  blank_at(ed, kHintRow, 0, 77);
  print_at(ed, kHintRow, kPromptCol, "\x1b[0m始点を選択して下さい．（左クリック）");
}

}  // namespace

void highlight_range(Editor& ed, CellPos s, CellPos e) {
  const Rect r = rect_of(s, e);
  for (int row = r.top_row; row <= r.bottom_row; ++row)
    for (int col = r.left_col; col <= r.right_col; ++col)
      set_attr_low(ed.sheet.attr_data[data_index(ed, row, col)], kAttrReverse);
}

void capture_range(Editor& ed, CellPos s, CellPos e) {
  PasteBuffer& pb = ed.paste;
  const Rect r = rect_of(s, e);
  pb.width = static_cast<uint16_t>(r.width());
  pb.height = static_cast<uint16_t>(r.height());
  int k = 0;
  for (int row = r.top_row; row <= r.bottom_row; ++row) {
    for (int col = r.left_col; col <= r.right_col; ++col) {
      const int at = data_index(ed, row, col);
      set_attr_low(ed.sheet.attr_data[at], kAttrNormal);
      pb.cells[k++] = ed.sheet.edit_data[at];
      if (pb.capture_mode == CaptureMode::Move) ed.sheet.edit_data[at] = kBlankCell;
    }
  }
  refresh_edit_attributes(ed);
  refresh_edit_window(ed);
  ed.pc.pause_long();
}

void follow_range_highlight(Editor& ed, CellPos s) {
  MouseState& ms = ed.mouse;
  CellPos last = s;
  highlight_range(ed, s, s);
  refresh_edit_attributes(ed);
  for (;;) {
    ed.pc.pause_short();
    poll_mouse(ed);
    if (ms.right || ms.left) {
      clear_highlight(ed);
      refresh_edit_attributes(ed);
      return;
    }
    if (ms.cell.col == last.col && ms.cell.row == last.row) continue;
    clear_highlight(ed);
    refresh_edit_attributes(ed);
    last = ms.cell;
    highlight_range(ed, s, last);
    refresh_edit_attributes(ed);
  }
}

namespace {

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
  copy_block_to_clipboard(ed);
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

// カット: single cells erased under the left button, 全消去 and 範囲指定
// from the cut box above the menu.
#include <string>

#include "core/console_text.h"
#include "core/dispatch.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/screen_frame.h"
#include "core/sheet.h"
#include "core/waits.h"
#include "tools/cut.h"
#include "tools/paste_state.h"

namespace pk {
namespace {

constexpr int kBoxRow = 18;  // the row of the cut box's two commands

void draw_cut_box(Editor& ed) {
  Machine& pc = ed.pc;
  constexpr uint16_t H = kRuleHorizontal;
  pc.move_cursor(17, 10);
  pc.print_text(ruled_text({kRuleTopLeft, H, H, H, kRuleTopTee, H, H, H, H, kRuleTopRight}));
  const std::string bar = ruled_text({kRuleVertical});
  pc.move_cursor(18, 10);
  pc.print_text(bar);
  print(ed, "全消去");
  pc.print_text(bar);
  print(ed, "範囲指定");
  pc.print_text(bar);
  // Over the menu box's top border, joining the box to it.
  pc.move_cursor(19, 10);
  pc.print_text(
      ruled_text({kRuleCross, H, H, H, kRuleBottomTee, kRuleTopTee, H, H, H, kRuleBottomTee}));
}

// Takes the cut box away and puts the frame back as it stood.
void remove_cut_box(Editor& ed) {
  show_menu_label(ed, 20, 72, "カット", false);
  blank_at(ed, 17, 10, kScreenCols - 10);
  ed.pc.move_cursor(17, 0);
  ed.pc.print_text(rule_line());
  blank_at(ed, 18, 10, kScreenCols - 10);
  // The menu box string starts with the 80 cells (40 two-byte codes) of row 19.
  ed.pc.move_cursor(19, 0);
  ed.pc.print_text(menu_box().substr(0, kScreenCols));
}

}  // namespace

void cut_tool(Editor& ed) {
  DispatchState& d = ed.dispatch;
  d.menu_item = MenuItem::None;
  d.tool_active = 1;
  show_menu_label(ed, 20, 72, "カット", true);
  draw_cut_box(ed);

  for (;;) {
    ed.pc.pause_long();
    poll_mouse(ed);
    if (ed.mouse.right) break;
    if (!ed.mouse.left) continue;
    classify_click(ed);
    if (d.menu_item != MenuItem::None) break;
    const CellPos at = ed.mouse.cell;
    if (at.row == kBoxRow && at.col >= 11 && at.col <= 18) {
      erase_all_cells(ed);
      break;
    }
    if (at.row == kBoxRow && at.col >= 19 && at.col <= 28) {
      select_range(ed);
      if (d.menu_item != MenuItem::None) break;
      continue;
    }
    if (in_edit_window(at.row)) {
      erase_cell(ed);
      refresh_edit_window(ed);
    }
  }

  remove_cut_box(ed);
  d.tool_active = 0;
}

void erase_cell(Editor& ed) {
  auto& data = ed.sheet.edit_data;
  const int at = cell_data_offset(ed);
  const TextCode cell = data[at];
  if (cell_kind(cell) == CellKind::Half) {
    data[at] = kBlankCell;
    return;
  }
  // A right half carries its left half's high byte plus 0x80, and the left
  // half stands just before it in reading order (the line above for column 0).
  int first = at;
  if (at > 0) {
    const unsigned before = data[at - 1] >> 8;
    if (before < 0x80 && before + 0x80 == static_cast<unsigned>(cell >> 8)) first = at - 1;
  }
  data[first] = kBlankCell;
  if (first + 1 < kSheetCells) data[first + 1] = kBlankCell;
}

void erase_all_cells(Editor& ed) {
  const bool ask = ed.dispatch.tool_mode != ToolMode::Load;
  if (ask) {
    print_at(ed, 24, 10, "編集データを全部消去します．　Ｏｋ：左クリック　取消し：右クリック ");
    ed.pc.pause_long();
    // The answer acts as soon as its button goes down; the click is let go
    // once the cut tool has ended.
    if (wait_answer(ed) == Answer::Right) {
      blank_at(ed, 24, 10, kScreenCols - 10);
      return;
    }
  }
  ed.sheet.edit_data.fill(kBlankCell);
  clear_highlight(ed);
  refresh_edit_window(ed);
  blank_at(ed, 24, 10, kScreenCols - 10);
}

}  // namespace pk

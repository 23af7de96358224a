// カット: single cells erased under the left button, 全消去 and 範囲指定
// from the cut box above the menu.
#include <string>

#include "core/console_text.h"
#include "core/dispatch.h"
#include "core/editor.h"
#include "core/erase_all.h"
#include "core/mouse_poll.h"
#include "core/paste_state.h"
#include "core/screen_frame.h"
#include "core/screen_layout.h"
#include "core/sheet.h"
#include "core/tool_scope.h"
#include "core/waits.h"
#include "platform/text_code.h"
#include "tools/cut.h"

namespace pk {
namespace {

// The cut box's two commands on the prompt row, and the box's column.
constexpr int kBoxCol = 10;
constexpr ScreenArea kEraseAllArea{kPromptRow, 11, 18};
constexpr ScreenArea kSelectRangeArea{kPromptRow, 19, 28};

void draw_cut_box(Editor& ed) {
  Machine& pc = ed.pc;
  constexpr uint16_t H = kRuleHorizontal;
  pc.move_cursor(kRuleRow, kBoxCol);
  pc.print_text(ruled_text({kRuleTopLeft, H, H, H, kRuleTopTee, H, H, H, H, kRuleTopRight}));
  const std::string bar = ruled_text({kRuleVertical});
  pc.move_cursor(kPromptRow, kBoxCol);
  pc.print_text(bar);
  print(ed, "全消去");
  pc.print_text(bar);
  print(ed, "範囲指定");
  pc.print_text(bar);
  // Over the menu box's top border, joining the box to it.
  pc.move_cursor(kMenuTopRow, kBoxCol);
  pc.print_text(
      ruled_text({kRuleCross, H, H, H, kRuleBottomTee, kRuleTopTee, H, H, H, kRuleBottomTee}));
}

// Takes the cut box away and puts the frame back as it stood.
void remove_cut_box(Editor& ed) {
  blank_at(ed, kRuleRow, kBoxCol, kScreenCols - kBoxCol);
  blank_at(ed, kPromptRow, kBoxCol, kScreenCols - kBoxCol);
  redraw_rule_and_menu_top(ed);
}

}  // namespace

void cut_tool(Editor& ed) {
  DispatchState& d = ed.dispatch;
  const ToolScope scope(ed, MenuItem::Cut);
  draw_cut_box(ed);

  for (;;) {
    ed.pc.pause_long();
    poll_mouse(ed);
    if (ed.mouse.right) break;
    if (!ed.mouse.left) continue;
    classify_click(ed);
    if (d.menu_item != MenuItem::None) break;
    const CellPos at = ed.mouse.cell;
    if (kEraseAllArea.contains(at)) {
      erase_all_cells(ed, true);
      break;
    }
    if (kSelectRangeArea.contains(at)) {
      select_range(ed);
      if (d.menu_item != MenuItem::None) break;
      continue;
    }
    if (in_edit_window(at.row)) {
      // A fast erase drag leaves no cell it went over.
      visit_passed_cells(ed.mouse, [&] {
        if (in_edit_window(ed.mouse.cell.row)) erase_cell(ed);
      });
      refresh_edit_window(ed);
    }
  }

  remove_cut_box(ed);
}

void erase_cell(Editor& ed) {
  auto& data = ed.sheet.edit_data;
  const int at = cell_data_offset(ed);
  // A pair is erased only when its two cells really are one character: a
  // lone half left by a range edge goes alone and keeps its neighbours. The
  // left half stands just before the right one in reading order (the line
  // above for column 0).
  int first = at, last = at;
  if (at > 0 && forms_pair(data[at - 1], data[at])) {
    first = at - 1;
  } else if (at + 1 < kSheetCells && forms_pair(data[at], data[at + 1])) {
    last = at + 1;
  }
  for (int i = first; i <= last; ++i) data[i] = kBlankCell;
}

}  // namespace pk

// The road direction box: a small panel of four labels drawn over the rule
// of row 17 and the menu box's top line, with its bottom merged into that
// line. It stays up while a road tool runs, the chosen label in reverse,
// so that the direction can be changed there.
#include <string>

#include "core/console_text.h"
#include "core/dispatch.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/screen_frame.h"
#include "core/screen_layout.h"
#include "platform/sjis.h"
#include "stamping/stamping.h"

namespace pk {
namespace {

constexpr int kBoxCol = 10;
constexpr int kBoxCells = 26;
constexpr int kLabelRow = kPromptRow;

struct DirectionLabel {
  uint8_t first_col, last_col;  // the hit range on row 18
  uint8_t label_col;
  const char* text_utf8;
};

// Indexed by RoadDirection.
constexpr DirectionLabel kLabels[] = {
    {15, 18, 16, "横"},
    {11, 14, 12, "縦"},
    {19, 26, 20, "右斜め"},
    {27, 34, 28, "左斜め"},
};

void show_label(Editor& ed, RoadDirection d, bool reverse) {
  const DirectionLabel& l = kLabels[static_cast<int>(d)];
  show_menu_label(ed, kLabelRow, l.label_col, l.text_utf8, reverse);
}

void draw_box(Editor& ed) {
  Machine& pc = ed.pc;
  constexpr uint16_t H = kRuleHorizontal;
  pc.move_cursor(kRuleRow, kBoxCol);
  pc.print_text(ruled_text({kRuleTopLeft, H, kRuleTopTee, H, kRuleTopTee, H, H, H, kRuleTopTee, H,
                            H, H, kRuleTopRight}));
  const std::string bar = ruled_text({kRuleVertical});
  pc.move_cursor(kLabelRow, kBoxCol);
  pc.print_text(bar + sjis("縦") + bar + sjis("横") + bar + sjis("右斜め") + bar + sjis("左斜め") +
                bar);
  // The bottom is the menu's top line with the box's junctions in it.
  pc.move_cursor(kMenuTopRow, kBoxCol);
  pc.print_text(ruled_text({kRuleCross, H, kRuleBottomTee, H, kRuleBottomTee, kRuleTopTee, H, H,
                            kRuleBottomTee, H, kRuleTopTee, H, kRuleBottomTee}));
}

}  // namespace

RoadDirection direction_at(int col) {
  for (int d = 0; d < 4; ++d)
    if (col >= kLabels[d].first_col && col <= kLabels[d].last_col)
      return static_cast<RoadDirection>(d);
  return RoadDirection::None;
}

void relabel_direction(Editor& ed, RoadDirection from, RoadDirection to) {
  if (from != RoadDirection::None) show_label(ed, from, false);
  show_label(ed, to, true);
}

RoadDirection choose_road_direction(Editor& ed) {
  ed.dispatch.menu_item = MenuItem::None;
  ed.dispatch.tool_active = 1;
  ed.stamping.direction = RoadDirection::None;
  draw_box(ed);
  for (;;) {
    ed.pc.pause_short();
    poll_mouse(ed);
    const MouseState& ms = ed.mouse;
    if (ms.right) {
      close_direction_box(ed);
      return RoadDirection::None;
    }
    if (!ms.left) continue;
    classify_click(ed);
    if (ed.dispatch.menu_item != MenuItem::None) {
      close_direction_box(ed);
      return RoadDirection::None;
    }
    if (ms.cell.row != kLabelRow) continue;
    const RoadDirection d = direction_at(ms.cell.col);
    if (d == RoadDirection::None) continue;
    show_label(ed, d, true);
    ed.stamping.direction = d;
    return d;
  }
}

void close_direction_box(Editor& ed) {
  blank_at(ed, kRuleRow, kBoxCol, kBoxCells);
  blank_at(ed, kLabelRow, kBoxCol, kBoxCells);
  redraw_rule_and_menu_top(ed, kBoxCol, kBoxCells);
}

}  // namespace pk

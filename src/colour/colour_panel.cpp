// The colour panel (色変更), over the half-width sub-menu's palette box: the
// three background levels stepped with 濃 and 淡, and the plane of the ruled
// lines cycled with 罫線色. Each change shows at once; a right click closes
// the panel and ESC ends the program with the default colours.
#include "colour/colour_panel.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "colour/background.h"
#include "core/close_request.h"
#include "core/console_text.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/screen_frame.h"
#include "core/screen_layout.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/waits.h"

namespace pk {
namespace {

// The panel's controls stand on the prompt row, over the palette row.
constexpr int kPanelRow = kPromptRow;
constexpr int kPanelFirstCol = 4, kPanelLastCol = 61;
constexpr int kPlaneCol = 54, kPlaneLastCol = 59;

// One level's controls on row 18: the columns of 濃 (one step up) and of
// 淡 (one step down), and where its two digits stand.
struct LevelControl {
  int byte;  // in the settings block
  int up_first, up_last;
  int down_first, down_last;
  int digits_col;
};
constexpr LevelControl kLevels[] = {
    {SettingsBlock::kBackGreen, 12, 14, 17, 19, 15},
    {SettingsBlock::kBackRed, 28, 30, 33, 35, 31},
    {SettingsBlock::kBackBlue, 44, 46, 49, 51, 47},
};
constexpr int kLevelMax = 15;

// A run of ruled-line characters from `first_col` to `last_col`: `fill`
// except at the columns named.
std::string ruled_run(int first_col, int last_col, uint16_t fill,
                      std::initializer_list<std::pair<int, uint16_t>> at) {
  std::string out;
  for (int col = first_col; col < last_col; col += 2) {
    uint16_t code = fill;
    for (const auto& [c, special] : at)
      if (c == col) code = special;
    out += ruled_text({code});
  }
  return out;
}

void draw_panel(Editor& ed) {
  Machine& pc = ed.pc;
  pc.move_cursor(kRuleRow, kPanelFirstCol);
  pc.print_text(ruled_run(kPanelFirstCol, kPanelLastCol, kRuleHorizontal,
                          {{4, kRuleTopLeft},
                           {20, kRuleTopTee},
                           {36, kRuleTopTee},
                           {52, kRuleTopTee},
                           {60, kRuleTopRight}}));
  const std::string bar = ruled_text({kRuleVertical});
  for (int col : {4, 20, 36, 52, 60}) {
    pc.move_cursor(kPanelRow, col);
    pc.print_text(bar);
  }
  print_at(ed, kPanelRow, 6, "緑色　濃    淡");
  print_at(ed, kPanelRow, 22, "赤色　濃    淡");
  print_at(ed, kPanelRow, 38, "青色　濃    淡");
  blank_at(ed, kPanelRow, 54, 6);
  pc.move_cursor(kMenuTopRow, kPanelFirstCol);
  pc.print_text(ruled_run(kPanelFirstCol, kPanelLastCol, kRuleHorizontal,
                          {{4, kRuleBottomTee},
                           {10, kRuleTopTee},
                           {20, kRuleCross},
                           {30, kRuleTopTee},
                           {36, kRuleBottomTee},
                           {40, kRuleTopTee},
                           {50, kRuleTopTee},
                           {52, kRuleBottomTee},
                           {60, kRuleCross}}));
}

void show_level(Editor& ed, const LevelControl& level) {
  char digits[4];
  std::snprintf(digits, sizeof digits, "%02d", ed.settings.bytes[level.byte] % 100);
  print_at(ed, kPanelRow, level.digits_col, digits);
}

// The entry shows the plane's own colour.
void show_plane_entry(Editor& ed) {
  const char* colour = "\x1b[0m";
  switch (ed.settings.rule_plane()) {
    case kPlaneBlue:
      colour = "\x1b[44m";
      break;
    case kPlaneRed:
      colour = "\x1b[41m";
      break;
    case kPlaneGreen:
      colour = "\x1b[42m";
      break;
  }
  print_at(ed, kPanelRow, kPlaneCol, std::string(colour) + "罫線色\x1b[0m");
}

// Blue, red, green, blue; a plane word that is none of them starts at blue.
uint16_t next_plane(uint16_t plane) {
  switch (plane) {
    case kPlaneBlue:
      return kPlaneRed;
    case kPlaneRed:
      return kPlaneGreen;
    default:
      return kPlaneBlue;
  }
}

// A left click on row 18. A level moves again on each pass while the
// button is held; the plane moves once per press (`new_press`), since a
// click that lasts two passes would otherwise skip a plane.
void panel_click(Editor& ed, int col, bool new_press) {
  for (const LevelControl& level : kLevels) {
    uint8_t& value = ed.settings.bytes[level.byte];
    int step = 0;
    if (col >= level.up_first && col <= level.up_last && value < kLevelMax) step = 1;
    if (col >= level.down_first && col <= level.down_last && value > 0) step = -1;
    if (step == 0) continue;
    value = static_cast<uint8_t>(value + step);
    show_level(ed, level);
    apply_background(ed);
    return;
  }
  if (new_press && col >= kPlaneCol && col <= kPlaneLastCol) {
    ed.settings.set_rule_plane(next_plane(ed.settings.rule_plane()));
    draw_ruled_lines(ed);
    show_plane_entry(ed);
  }
}

bool esc_held(Editor& ed) {
  ed.pc.flush_type_ahead();
  return ed.pc.key_sense(kKeyEsc.group) & (1u << kKeyEsc.bit);
}

// ESC ends the program from the panel, with the default colours kept, so a
// colour that hid the pointer is gone at the next start. They show at once:
// the save question of an edited sheet is read in them, and a save
// cancelled there goes back to the editor with the screen as the settings say.
void end_with_default_colours(Editor& ed) {
  const SettingsBlock& defaults = default_settings();
  for (int b = SettingsBlock::kBackGreen; b < SettingsBlock::kDirLength; ++b)
    ed.settings.bytes[b] = defaults.bytes[b];
  apply_background(ed);
  exit_sequence(ed);
}

void open_panel(Editor& ed) {
  print_at(ed, kColourEntry.row, kColourEntry.first_col, "\x1b[7m色変更\x1b[0m");
  // The palette box goes; the rule's first cells stay left of the panel.
  blank_at(ed, kRuleRow, 10, 70);
  blank_at(ed, kPanelRow, kPanelFirstCol, 76);
  ed.pc.move_cursor(kMenuTopRow, 0);
  ed.pc.print_text(menu_box().substr(0, 80));  // its top line: 40 two-byte codes
  draw_panel(ed);
  for (const LevelControl& level : kLevels) show_level(ed, level);
  show_plane_entry(ed);
}

void close_panel(Editor& ed, const CoveredBox& palette_box) {
  blank_at(ed, kPanelRow, kPanelFirstCol, 76);
  redraw_rule_and_menu_top(ed);
  print_at(ed, kColourEntry.row, kColourEntry.first_col, "\x1b[0m色変更");
  palette_box.restore(ed);
  ed.pc.pause_short();
  // The sub-menu must not act on the click that closed the panel.
  MouseState& ms = ed.mouse;
  ms.left = ms.right = 0;
  ms.cell = {};
}

}  // namespace

void colour_settings(Editor& ed, const CoveredBox& palette_box) {
  DispatchState& d = ed.dispatch;
  const ToolMode saved_mode = d.tool_mode;
  if (!kColourEntry.contains(ed.mouse.cell)) return;
  d.tool_mode = ToolMode::Colour;
  open_panel(ed);
  bool left_was_down = ed.mouse.left;  // the click on 色変更 may still be held
  // Only an ESC pressed from now on, or held now, ends the program.
  ed.pc.forget_key_presses();
  for (;;) {
    if (esc_held(ed)) end_with_default_colours(ed);
    ed.pc.pause_short();
    ed.pc.pause_long();
    poll_mouse(ed);
    const MouseState& ms = ed.mouse;
    if (close_requested(ed)) break;  // the colours stay as set, as on a right click
    if (ms.right) {
      // Let go first: held on, the right button would end the sub-menu too.
      wait_release(ed);
      break;
    }
    if (ms.left && ms.cell.row == kPanelRow) panel_click(ed, ms.cell.col, !left_was_down);
    left_was_down = ms.left;
  }
  close_panel(ed, palette_box);
  d.tool_mode = saved_mode;
}

}  // namespace pk

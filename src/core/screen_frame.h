// The fixed frame around the edit window: status bar, rules, the menu box,
// the scroll arrows and the logo.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/dispatch_state.h"

namespace pk {

struct Editor;

// PC-98 ruled-line characters: the frame and every panel drawn over it.
inline constexpr uint16_t kRuleHorizontal = 0x86A2, kRuleThick = 0x86A3, kRuleVertical = 0x86A4;
inline constexpr uint16_t kRuleTopLeft = 0x86AE, kRuleTopRight = 0x86B2, kRuleBottomLeft = 0x86B6,
                          kRuleBottomRight = 0x86BA;
inline constexpr uint16_t kRuleLeftTee = 0x86BE, kRuleRightTee = 0x86C6, kRuleTopTee = 0x86CE,
                          kRuleBottomTee = 0x86D6, kRuleCross = 0x86DE;

// The Shift_JIS bytes of a run of ruled-line characters.
std::string ruled_text(std::initializer_list<uint16_t> codes);

// The row-17 rule (and row 1): 40 ruled-line characters, as Shift_JIS.
std::string rule_line();
// The menu box of rows 19..23 as one Shift_JIS string printed from row 19.
std::string menu_box();
void draw_screen_frame(Editor& ed);
// Prints a menu label (UTF-8) at its place, in reverse or normal video.
void show_menu_label(Editor& ed, int row, int col, const char* label_utf8, bool reverse);
// The same for a menu entry's label.
void show_menu_label(Editor& ed, MenuItem item, bool reverse);
// What a panel over the rule and the menu box's top line leaves: the rule
// drawn again over the whole of row 17, and the top line from `col` for
// `cells` cells.
void redraw_rule_and_menu_top(Editor& ed, int col = 0, int cells = 80);
// The logo's tiles zeroed in the three graphics planes, which are shown
// again in the 640 x 400 mode: the screen as MS-DOS keeps it.
void remove_logo(Editor& ed);

}  // namespace pk

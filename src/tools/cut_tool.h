// The cut tool's own commands, shared between its files.
#pragma once

namespace pk {

struct Editor;

// Blanks the character under the pointer cell: one cell for a half-width
// character, both halves of a full-width one.
void erase_cell(Editor& ed);
// 範囲指定: ranges chosen with two clicks are moved or copied into the paste
// buffer, one after another, until a right click ends it or the start click
// picks a menu item (MenuItem then says which).
void select_range(Editor& ed);

// Shift_JIS bytes of a PC-98 ruled-line character.
inline constexpr const char* kRuleHorizontal = "\x86\xA2";
inline constexpr const char* kRuleVertical = "\x86\xA4";
inline constexpr const char* kRuleTopLeft = "\x86\xAE";
inline constexpr const char* kRuleTopRight = "\x86\xB2";
inline constexpr const char* kRuleTopTee = "\x86\xCE";
inline constexpr const char* kRuleBottomTee = "\x86\xD6";
inline constexpr const char* kRuleCross = "\x86\xDE";

}  // namespace pk

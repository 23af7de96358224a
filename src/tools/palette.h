// The sub-menu palette (サブメニュー): characters picked from the palette
// and drawn point by point or as lines, and the command bar under it.
#pragma once

#include "core/mouse_state.h"
#include "core/screen_layout.h"
#include "platform/text_code.h"
#include "tools/palette_state.h"

namespace pk {

struct Editor;
struct SettingsBlock;

inline constexpr int kPaletteEntries = 17;
inline constexpr int kNoEntry = -1;
// On the palette row (the prompt row) the kind box (半角 / 全角) answers in
// columns 5 to 10, the entries from column 11 on, nothing left of them.
inline constexpr ScreenArea kKindBoxArea{kPromptRow, 5, 10};

// Each runs until the right button is pressed with no entry selected, a menu
// item is clicked or the kind box is clicked; MenuItem is then 0, the item,
// or 4 for the other palette.
void half_palette_tool(Editor& ed);
void full_palette_tool(Editor& ed);
// The palette entry that holds the character in the pointer cell (the lowest
// of equal ones), or kNoEntry.
int pick_from_sheet(const Editor& ed, PaletteKind kind);
// Writes `entry` at the pointer's sheet cell; a full-width character from
// the even column at or left of it.
void draw_point(Editor& ed, PaletteKind kind, int entry);

// The cells of one entry as the sheet holds them: a half-width entry is one
// cell (`right` unused), a full-width entry its left and right halves.
CellPair entry_cells(const SettingsBlock& settings, PaletteKind kind, int entry);
// The entry whose slot covers column `col` of the palette row (row 18), or
// kNoEntry left of entry 0.
int entry_at_col(int col);
// The palette box over rows 17 to 19 with the kind box of `kind`, and
// `selected` (if any) in reverse.
void draw_palette_box(Editor& ed, PaletteKind kind, int selected = kNoEntry);
// Prints one entry in its slot of the palette row, reversed or plain.
void show_entry(Editor& ed, PaletteKind kind, int entry, bool reverse);
// Takes the palette box away and puts the rule and the menu box's top back.
void remove_palette_box(Editor& ed);

}  // namespace pk

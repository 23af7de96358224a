// The palette box under the edit window: the kind box (半角 / 全角) and the
// 17 entries of the palette in use, each in a slot of four cells on the
// palette row, between the rule and the menu box's top line.
#pragma once

#include "core/covered_box.h"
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
// The half-width palette's box, for a panel or menu that opens over it.
const CoveredBox& half_palette_box();

}  // namespace pk

// The palette character editors: a palette entry replaced by a typed
// character, opened by a right click on the サブメニュー item.
#pragma once

namespace pk {

struct Editor;

// Each returns when the right button is pressed, or when the kind box is
// clicked: then with the switch flag set and PaletteKind changed.
void edit_palette_half(Editor& ed);
void edit_palette_full(Editor& ed);
// The right click's editor: the one of PaletteKind, then, for as long as
// an editor ends on the kind box, the other kind's.
void run_palette_editors(Editor& ed);

}  // namespace pk

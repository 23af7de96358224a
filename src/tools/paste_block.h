// Paste-buffer drawing: the block stamped where a right-button drag ends.
#pragma once

namespace pk {

struct Editor;

// The right-button drag in the edit window: previews the block at the
// pointer and writes it into the sheet where the button is let go.
void paste_block(Editor& ed);

}  // namespace pk

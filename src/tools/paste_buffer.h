// The paste buffer: the one block store, filled by range captures and by
// the user parts library, stamped by paste_block.
#pragma once

#include <cstdint>

namespace pk {

struct PasteBuffer {};

struct Editor;

void cut_tool(Editor& ed);
// Blanks the whole sheet (overflow lines included) and every attribute; asks
// first unless ToolMode is 1 (the load).
void erase_all_cells(Editor& ed);
void paste_block(Editor& ed);

}  // namespace pk

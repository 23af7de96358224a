#include "core/editor.h"
#include "tools/paste_buffer.h"

namespace pk {

// The cut tool and paste drawing are not built yet.
void cut_tool(Editor& ed) { ed.dispatch.menu_item = 0; }
void paste_block(Editor&) {}

// For now always the silent form.
void erase_all_cells(Editor& ed) {
  ed.sheet.edit_data.fill(kBlankCell);
  clear_highlight(ed);
}

}  // namespace pk

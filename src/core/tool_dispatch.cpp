#include <utility>

#include "core/editor.h"
#include "core/screen_layout.h"
#include "core/tool_table.h"
#include "core/waits.h"

namespace pk {
namespace {

// The tool a MenuItem runs; none for 0 or an item past the table.
const ToolEntry* tool_of(const Editor& ed, MenuItem menu_item) {
  const auto index = static_cast<size_t>(menu_item);
  if (menu_item == MenuItem::None || index >= ed.calls.tools.size()) return nullptr;
  const ToolEntry* t = &ed.calls.tools[index];
  return t->run ? t : nullptr;
}

}  // namespace

MenuItem menu_item_at(int row, int col) {
  const MenuEntry* e = menu_entry_at(row, col);
  return e ? e->item : MenuItem::None;
}

ToolMode tool_mode_of(const Editor& ed, MenuItem menu_item) {
  const ToolEntry* t = tool_of(ed, menu_item);
  return t ? t->mode : ToolMode::None;
}

void run_tool_loop(Editor& ed) {
  while (const ToolEntry* t = tool_of(ed, ed.dispatch.menu_item)) {
    ed.dispatch.tool_mode = t->mode;
    t->run(ed);
    // Held on, that click would reach the main loop as a paste or as a click
    // of its own at the pointer. The tool has already put its labels and
    // boxes back; the wait still runs under the tool's mode, so the lock box
    // does not open under the held button.
    if (t->ends_on_click && ed.dispatch.menu_item == MenuItem::None) wait_release(ed);
    ed.dispatch.tool_mode = ToolMode::None;
  }
}

void right_click_dispatch(Editor& ed) {
  const CellPos at = ed.mouse.cell;
  if (in_edit_window(at.row)) {
    ed.calls.paste_block(ed);
  } else if (kDataDirectoryArea.contains(at)) {
    ed.calls.enter_data_directory(ed);
  } else if (kExitEntry.area.contains(at)) {
    ed.calls.launch_editor(ed);
  } else {
    // The palette editors act only on the サブメニュー item; everywhere else
    // they return at once. Their mode selects their help page.
    ed.dispatch.tool_mode = ToolMode::PaletteEdit;
    ed.calls.run_palette_editors(ed);
    ed.dispatch.tool_mode = ToolMode::None;
  }
}

void copy_paste_buffer_out(Editor& ed) { ed.calls.copy_block_to_clipboard(ed); }

void take_pasted_text(Editor& ed) {
  const PastedText text = std::move(*ed.mouse.pasted);
  ed.mouse.pasted.reset();
  ed.calls.take_pasted_block(ed, text);
}

void load_start_file(Editor& ed) { ed.calls.load_start_file(ed); }

void save_at_exit(Editor& ed) { ed.calls.save_at_exit(ed); }

std::string sheet_as_map_file(const Editor& ed) { return ed.calls.sheet_as_map_file(ed); }

void open_colour_settings(Editor& ed, const CoveredBox& palette_box) {
  ed.calls.colour_settings(ed, palette_box);
}

void open_user_parts_menu(Editor& ed, const CoveredBox& palette_box) {
  ed.calls.user_parts_menu(ed, palette_box);
}

void background_on(Editor& ed) { ed.calls.background_on(ed); }

void background_off(Editor& ed) { ed.calls.background_off(ed); }

}  // namespace pk

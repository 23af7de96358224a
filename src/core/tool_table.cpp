#include "core/tool_table.h"

#include <iterator>

#include "colour/background.h"
#include "colour/colour_panel.h"
#include "core/editor.h"
#include "core/screen_layout.h"
#include "core/waits.h"
#include "files/clipboard.h"
#include "files/editor_launch.h"
#include "files/map_format.h"
#include "files/parts_library.h"
#include "files/text_file.h"
#include "stamping/stamping.h"
#include "tools/cut.h"
#include "tools/palette.h"
#include "tools/palette_edit.h"
#include "tools/paste_block.h"

namespace pk {
namespace {

void run_sub_menu(Editor& ed) {
  if (ed.palette.kind == PaletteKind::Full) {
    full_palette_tool(ed);
  } else {
    half_palette_tool(ed);
  }
}

void run_load(Editor& ed) { load_text_file(ed, LoadSource::Ask); }

struct ToolEntry {
  ToolMode mode;
  void (*run)(Editor&);
  // The tool ends on a click that is still down when it returns without a
  // next MenuItem (a right click, or the answer to 全消去).
  bool ends_on_click;
};

// Indexed by MenuItem.
constexpr ToolEntry kTools[] = {
    {ToolMode::None, nullptr, false},
    {ToolMode::Crossing, large_crossing_tool, true},
    {ToolMode::Crossing, middle_crossing_tool, true},
    {ToolMode::Crossing, small_crossing_tool, true},
    {ToolMode::SubMenu, run_sub_menu, true},
    {ToolMode::Road, large_road_tool, true},
    {ToolMode::Road, normal_road_tool, true},
    {ToolMode::Road, small_road_tool, true},
    {ToolMode::House, large_house_tool, true},
    {ToolMode::House, normal_house_tool, true},
    {ToolMode::House, small_house_tool, true},
    {ToolMode::Cut, cut_tool, true},
    {ToolMode::Save, save_text_file, false},
    {ToolMode::Load, run_load, false},
};
static_assert(std::size(kTools) == static_cast<size_t>(MenuItem::Load) + 1);

// The tool a MenuItem runs; none for 0 or an item past the table.
const ToolEntry* tool_of(MenuItem menu_item) {
  const auto index = static_cast<size_t>(menu_item);
  if (menu_item == MenuItem::None || index >= std::size(kTools)) return nullptr;
  return &kTools[index];
}

}  // namespace

MenuItem menu_item_at(int row, int col) {
  const MenuEntry* e = menu_entry_at(row, col);
  return e ? e->item : MenuItem::None;
}

ToolMode tool_mode_of(MenuItem menu_item) {
  const ToolEntry* t = tool_of(menu_item);
  return t ? t->mode : ToolMode::None;
}

void run_tool_loop(Editor& ed) {
  while (const ToolEntry* t = tool_of(ed.dispatch.menu_item)) {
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
    paste_block(ed);
  } else if (kDataDirectoryArea.contains(at)) {
    enter_data_directory(ed);
  } else if (kExitEntry.area.contains(at)) {
    launch_editor(ed);
  } else {
    // The palette editors act only on the サブメニュー item; everywhere else
    // they return at once. Their mode selects their help page.
    ed.dispatch.tool_mode = ToolMode::PaletteEdit;
    run_palette_editors(ed);
    ed.dispatch.tool_mode = ToolMode::None;
  }
}

void copy_paste_buffer_out(Editor& ed) { copy_block_to_clipboard(ed); }

void take_pasted_text(Editor& ed) {
  const PastedText text = std::move(*ed.mouse.pasted);
  ed.mouse.pasted.reset();
  take_pasted_block(ed, text);
}

void load_start_file(Editor& ed) { load_text_file(ed, LoadSource::CommandLine); }

void save_at_exit(Editor& ed) { save_text_file(ed); }

std::string sheet_as_map_file(const Editor& ed) { return map_file_bytes(ed.sheet); }

void open_colour_settings(Editor& ed, const CoveredBox& palette_box) {
  colour_settings(ed, palette_box);
}

void open_user_parts_menu(Editor& ed, const CoveredBox& palette_box) {
  user_parts_menu(ed, palette_box);
}

void background_on(Editor& ed) { redraw_background(ed); }

void background_off(Editor& ed) { clear_background(ed); }

}  // namespace pk

/*
 * Fills one constant dispatch table with the subsystems' functions. A menu choice reaches its tool
 * through a row of kTools, and other operations through named slots of kTable. Small wrappers
 * adapt functions that need an extra argument or a choice made at run time.
 */
#include "editor/tool_table.h"

#include <iterator>

#include "colour/background.h"
#include "colour/colour_panel.h"
#include "core/editor.h"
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

// The palette kind is read at each call, so one table row serves both palettes.
void run_sub_menu(Editor& ed) {
  if (ed.palette.kind == PaletteKind::Full) {
    full_palette_tool(ed);
  } else {
    half_palette_tool(ed);
  }
}

// Fixes the load source, since a row's function takes only the Editor.
void run_load(Editor& ed) { load_text_file(ed, LoadSource::Ask); }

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
// Ties the row count to the enum: 14 rows require Load to be 13. The order of the rows is not
// checked.
static_assert(std::size(kTools) == static_cast<size_t>(MenuItem::Load) + 1);

// save_text_file also fills the Save row, so changing it affects both saves.
constexpr DispatchTable kTable = {
    .tools = kTools,
    .paste_block = paste_block,
    .enter_data_directory = enter_data_directory,
    .launch_editor = launch_editor,
    .run_palette_editors = run_palette_editors,
    .take_pasted_block = take_pasted_block,
    .copy_block_to_clipboard = copy_block_to_clipboard,
    .load_start_file = [](Editor& ed) { load_text_file(ed, LoadSource::CommandLine); },
    .save_at_exit = save_text_file,
    .sheet_as_map_file = [](const Editor& ed) { return map_file_bytes(ed.sheet); },
    .colour_settings = colour_settings,
    .user_parts_menu = user_parts_menu,
    .background_on = redraw_background,
    .background_off = clear_background,
};

}  // namespace

const DispatchTable& tool_table() { return kTable; }

}  // namespace pk

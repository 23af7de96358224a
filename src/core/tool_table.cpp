#include "core/tool_table.h"

#include <iterator>

#include "colour/background.h"
#include "core/editor.h"
#include "core/waits.h"
#include "files/editor_launch.h"
#include "files/text_file.h"
#include "stamping/stamping.h"
#include "tools/cut.h"
#include "tools/palette.h"
#include "tools/palette_edit.h"
#include "tools/paste_block.h"

namespace pk {
namespace {

struct HitArea {
  uint8_t row, first_col, last_col;
  MenuItem item;
};

// Each area is the label and the inner cell of the box line on either side.
constexpr HitArea kHitAreas[] = {
    {20, 11, 20, MenuItem::LargeRoad},
    {20, 21, 30, MenuItem::NormalRoad},
    {20, 31, 40, MenuItem::SmallRoad},
    {20, 41, 50, MenuItem::LargeHouse},
    {20, 51, 60, MenuItem::NormalHouse},
    {20, 61, 70, MenuItem::SmallHouse},
    {20, 71, 79, MenuItem::Cut},
    {22, 11, 20, MenuItem::LargeCrossing},
    {22, 21, 30, MenuItem::MiddleCrossing},
    {22, 31, 40, MenuItem::SmallCrossing},
    {22, 41, 54, MenuItem::SubMenu},
    {22, 55, 62, MenuItem::Load},
    {22, 63, 70, MenuItem::Save},
};

void run_sub_menu(Editor& ed) {
  if (ed.palette.kind == PaletteKind::Full) {
    full_palette_tool(ed);
  } else {
    half_palette_tool(ed);
  }
}

void run_load(Editor& ed) { load_text_file(ed, LoadSource::Ask); }

// A palette editor runs under its own tool mode, which selects its help page.
void run_palette_editor(Editor& ed, void (*editor)(Editor&)) {
  ed.dispatch.tool_mode = ToolMode::PaletteEdit;
  editor(ed);
  ed.dispatch.tool_mode = ToolMode::None;
}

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
  for (const auto& a : kHitAreas)
    if (a.row == row && col >= a.first_col && col <= a.last_col) return a.item;
  return MenuItem::None;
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
  const CellPos cell = ed.mouse.cell;
  if (in_edit_window(cell.row)) {
    paste_block(ed);
    return;
  }
  // The palette editors hand over to each other through the switch flag,
  // which the opening editor reads and clears itself; the full-width
  // editor's hand-over repeats this dispatch from the data-directory test on.
  for (;;) {
    const CellPos at = ed.mouse.cell;
    if (at.row == 22 && at.col >= 54 && at.col <= 70) {
      enter_data_directory(ed);
      return;
    }
    if (at.row == 22 && at.col >= 71) {
      launch_editor(ed);
      return;
    }
    const bool half = ed.palette.kind == PaletteKind::Half;
    run_palette_editor(ed, half ? edit_palette_half : edit_palette_full);
    if (!ed.palette.switch_flag) return;
    if (half) {
      run_palette_editor(ed, edit_palette_full);
      if (!ed.palette.switch_flag) return;
    }
  }
}

void load_start_file(Editor& ed) { load_text_file(ed, LoadSource::CommandLine); }

void save_at_exit(Editor& ed) { save_text_file(ed); }

void background_on(Editor& ed) { redraw_background(ed); }

void background_off(Editor& ed) { clear_background(ed); }

}  // namespace pk

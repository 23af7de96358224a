// The sub-menu tools: an entry chosen from the palette is drawn into the
// sheet, cell by cell under the left button or as a line between two
// clicks. A right click on a character in the sheet chooses the entry that
// holds it; with nothing chosen, a right click ends the tool.
#include "tools/palette.h"

#include "core/console_text.h"
#include "core/dispatch.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/screen_frame.h"
#include "core/screen_layout.h"
#include "core/sheet.h"
#include "core/tool_scope.h"
#include "core/tool_table.h"
#include "core/waits.h"
#include "tools/command_bar.h"
#include "tools/palette_box.h"

namespace pk {
namespace {

enum class Pass { Stay, End };

// The kind box: the tool ends, and run_tool_loop starts the other palette's.
Pass switch_palette(Editor& ed, PaletteKind kind) {
  ed.palette.kind = other_kind(kind);
  ed.dispatch.menu_item = MenuItem::SubMenu;
  return Pass::End;
}

// A left click with no entry selected, or the click a replaced selection is
// handed on as: the menu and the arrows first, the command bar, the colour
// entry, then the palette row.
Pass no_selection_click(Editor& ed, PaletteKind kind, int& selected) {
  const CellPos at = ed.mouse.cell;
  classify_click(ed);
  if (ed.dispatch.menu_item != MenuItem::None) return Pass::End;
  command_bar_click(ed, at);
  if (colour_entry_shown(ed, kind)) open_colour_settings(ed, half_palette_box());
  if (kKindBoxArea.contains(at)) return switch_palette(ed, kind);
  if (at.row != kPromptRow || entry_at_col(at.col) == kNoEntry) return Pass::Stay;
  selected = entry_at_col(at.col);
  show_entry(ed, kind, selected, true);
  return Pass::Stay;
}

Pass selection_pass(Editor& ed, PaletteKind kind, int& selected) {
  if (draw_mode_entry(ed.palette.draw_mode).draws_while_held) {
    ed.pc.pause_tiny();
  } else {
    ed.pc.pause_long();
  }
  poll_mouse(ed);
  if (ed.mouse.right) {
    wait_release(ed);
    const int found = pick_from_sheet(ed, kind);
    show_entry(ed, kind, selected, false);
    selected = kNoEntry;
    if (found == kNoEntry) return Pass::Stay;
    // As if the found entry's slot had been clicked.
    ed.mouse.cell = {.row = kPromptRow, .col = static_cast<uint8_t>(11 + 4 * found)};
    return no_selection_click(ed, kind, selected);
  }
  if (!ed.mouse.left) return Pass::Stay;
  const CellPos at = ed.mouse.cell;
  classify_click(ed);
  if (ed.dispatch.menu_item != MenuItem::None) return Pass::End;
  command_bar_click(ed, at);
  if (kKindBoxArea.contains(at)) return switch_palette(ed, kind);
  if (at.row == kPromptRow) {
    if (entry_at_col(at.col) == kNoEntry) return Pass::Stay;
    // Another entry: handed on as a click with nothing selected.
    show_entry(ed, kind, selected, false);
    selected = kNoEntry;
    ed.mouse.cell = at;
    return no_selection_click(ed, kind, selected);
  }
  if (!in_edit_window(at.row)) return Pass::Stay;
  draw_mode_entry(ed.palette.draw_mode).draw(ed, kind, selected);
  return Pass::Stay;
}

void palette_tool(Editor& ed, PaletteKind kind) {
  const ToolScope scope(ed, MenuItem::SubMenu);
  draw_palette_box(ed, kind);
  print_command_bar(ed, kind);
  // The click that chose the tool (or its kind box) is let go first: held
  // on, it would choose the tool again, or switch the palette straight back.
  wait_release(ed);

  int selected = kNoEntry;
  for (;;) {
    if (selected != kNoEntry) {
      if (selection_pass(ed, kind, selected) == Pass::End) break;
      continue;
    }
    ed.pc.pause_short();
    poll_mouse(ed);
    if (ed.mouse.right) break;
    if (!ed.mouse.left) continue;
    if (no_selection_click(ed, kind, selected) == Pass::End) break;
  }

  blank_row(ed, kHintRow);
  remove_palette_box(ed);
}

}  // namespace

void half_palette_tool(Editor& ed) { palette_tool(ed, PaletteKind::Half); }
void full_palette_tool(Editor& ed) { palette_tool(ed, PaletteKind::Full); }

int pick_from_sheet(const Editor& ed, PaletteKind kind) {
  if (!in_edit_window(ed.mouse.cell.row)) return kNoEntry;
  const int at = cell_data_offset(ed);
  const TextCode cell = ed.sheet.edit_data[at];
  const bool half_cell = cell_kind(cell) == CellKind::Half;
  if ((kind == PaletteKind::Half) != half_cell) return kNoEntry;
  for (int k = 0; k < kPaletteEntries; ++k) {
    const CellPair e = entry_cells(ed.settings, kind, k);
    if (kind == PaletteKind::Half && e.left == cell) return k;
    // Both halves must match, so the right half of a character finds nothing.
    if (kind == PaletteKind::Full && e.left == cell && e.right == ed.sheet.edit_data[at + 1])
      return k;
  }
  return kNoEntry;
}

void draw_point(Editor& ed, PaletteKind kind, int entry) {
  auto& data = ed.sheet.edit_data;
  const CellPair e = entry_cells(ed.settings, kind, entry);
  int at = cell_data_offset(ed);
  if (kind == PaletteKind::Half) {
    data[at] = e.left;
    return;
  }
  // A full-width character always starts in an even column.
  at -= ed.mouse.cell.col & 1;
  data[at] = e.left;
  data[at + 1] = e.right;
}

}  // namespace pk

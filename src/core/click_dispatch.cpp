#include "core/char_input.h"
#include "core/dispatch.h"
#include "core/editor.h"
#include "core/help.h"
#include "core/mouse_poll.h"
#include "core/sheet.h"
#include "core/startup.h"
#include "core/tool_table.h"
#include "files/editor_launch.h"
#include "files/text_file.h"
#include "tools/palette_edit.h"
#include "tools/paste_block.h"

namespace pk {
namespace {

// A palette editor runs under its own tool mode, which selects its help page.
void run_palette_editor(Editor& ed, void (*editor)(Editor&)) {
  ed.dispatch.tool_mode = kModePaletteEdit;
  editor(ed);
  ed.dispatch.tool_mode = kModeNone;
}

}  // namespace

void classify_click(Editor& ed) {
  DispatchState& d = ed.dispatch;
  const CellPos cell = ed.mouse.cell;
  d.menu_item = kMenuNone;

  if (on_help_box(cell)) {
    show_help(ed);
    return;
  }
  if (cell.row >= 19) {
    if (cell.row == 22 && cell.col >= 71) {
      exit_sequence(ed);
      return;
    }
    d.menu_item = menu_item_at(cell.row, cell.col);
    return;
  }
  if (cell.col <= 1 && cell.row == 0) {
    if (ed.sheet.top_line != 1) {
      --ed.sheet.top_line;
      refresh_edit_window(ed);
    }
    return;
  }
  if (cell.col <= 1 && cell.row == 18) {
    if (ed.sheet.top_line != kTopLineMax) {
      ++ed.sheet.top_line;
      refresh_edit_window(ed);
    }
    return;
  }
  if (d.tool_active == 0 && in_edit_window(cell.row)) character_input(ed);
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
    const bool half = ed.palette.kind == 0;
    run_palette_editor(ed, half ? edit_palette_half : edit_palette_full);
    if (!ed.palette.switch_flag) return;
    if (half) {
      run_palette_editor(ed, edit_palette_full);
      if (!ed.palette.switch_flag) return;
    }
  }
}

void main_loop(Editor& ed) {
  for (;;) {
    try {
      for (;;) {
        if (ed.dispatch.clicked == 0) {
          ed.pc.flush_type_ahead();
          if (ed.pc.key_held(kKeyEsc)) exit_sequence(ed);
        }
        ed.pc.pause_tiny();
        poll_mouse(ed);
        if (ed.mouse.right) {
          ed.dispatch.clicked = 1;
          right_click_dispatch(ed);
        } else if (ed.mouse.left) {
          ed.dispatch.clicked = 1;
          ed.dispatch.tool_active = 0;
          classify_click(ed);
          run_tool_loop(ed);
        }
      }
    } catch (const ExitAbandoned&) {
      // The save offered at the exit was cancelled: whatever ran is dropped.
      ed.dispatch.tool_mode = kModeNone;
      ed.dispatch.tool_active = 0;
      ed.dispatch.menu_item = kMenuNone;
    }
  }
}

}  // namespace pk

// The sub-menu's command bar on row 24: the drawing modes, the four sheet
// shifts and the layout view, one row of the bar's table each. A drawing
// mode's row also names how it draws at a click in the window, so a new
// drawing tool is one row there and a file of its own.
#pragma once

#include <cstdint>

#include "core/mouse_state.h"
#include "core/screen_layout.h"
#include "tools/palette_state.h"

namespace pk {

struct Editor;

// What a drawing mode does at a left click in the edit window with `entry`
// of the palette selected.
using DrawAtPointer = void (*)(Editor& ed, PaletteKind kind, int entry);

struct BarEntry {
  BarLabel place;  // on the hint row, from the screen's table
  // A command runs at the click. A shift acts once per click: held on, the
  // next passes would shift again, one cell or line a pass.
  void (*command)(Editor&) = nullptr;
  bool once_per_press = false;
  // A drawing mode (no command) is chosen by the click; its label stands
  // reversed while it is the mode.
  DrawMode mode = DrawMode::Point;
  DrawAtPointer draw = nullptr;
  // Draws on every pass while the button is held, so its passes are short.
  bool draws_while_held = false;
};

// The bar's labels: the drawing modes (the current one reversed), the
// 色変更 entry where it applies, then the commands from 左移動 to レイアウト.
void print_command_bar(Editor& ed, PaletteKind kind);
// Chooses a drawing mode and shows it on the bar.
void set_draw_mode(Editor& ed, DrawMode mode);
// The commands' labels again, after a prompt stood over them.
void print_bar_commands(Editor& ed);
// A left click at `at` on the bar: a drawing mode or a command. Any other
// row does nothing.
void command_bar_click(Editor& ed, CellPos at);
// The 色変更 entry stands on the bar of the half-width palette while the
// colour settings are available; the colour panel tests its clicks.
bool colour_entry_shown(const Editor& ed, PaletteKind kind);
// The bar's entry of a drawing mode.
const BarEntry& draw_mode_entry(DrawMode mode);
// Where a drawing tool's prompts stand: over the commands, which are
// printed again when it ends.
ScreenArea bar_prompt_area();

}  // namespace pk

// The core's dispatch table: the tool each MenuItem runs with its ToolMode,
// and every call the core, or one subsystem, makes into a subsystem (the
// right-click targets, start-up's load, the exit's save, the background,
// the clipboard). The composition above the subsystems fills it
// (editor/tool_table.cpp); the core names no subsystem, and no subsystem
// names another.
#pragma once

#include <span>
#include <string>

#include "core/covered_box.h"
#include "core/dispatch_state.h"

namespace pk {

struct Editor;
struct PastedText;

struct ToolEntry {
  ToolMode mode;
  void (*run)(Editor&);
  // The tool ends on a click that is still down when it returns without a
  // next MenuItem (a right click, or the answer to 全消去).
  bool ends_on_click;
};

struct DispatchTable {
  // Indexed by MenuItem; item 0 runs nothing.
  std::span<const ToolEntry> tools;
  // The right click's targets: the edit window, the data directory area,
  // the exit entry, and the palette editors everywhere else.
  void (*paste_block)(Editor&);
  void (*enter_data_directory)(Editor&);
  void (*launch_editor)(Editor&);
  void (*run_palette_editors)(Editor&);
  void (*take_pasted_block)(Editor&, const PastedText&);
  void (*copy_block_to_clipboard)(Editor&);
  void (*load_start_file)(Editor&);
  void (*save_at_exit)(Editor&);
  std::string (*sheet_as_map_file)(const Editor&);
  void (*colour_settings)(Editor&, const CoveredBox&);
  void (*user_parts_menu)(Editor&, const CoveredBox&);
  void (*background_on)(Editor&);
  void (*background_off)(Editor&);
};

// The MenuItem a left click on (row, column) chooses; 0 for none.
MenuItem menu_item_at(int row, int col);
// The ToolMode under which a MenuItem's tool runs (0 for none).
ToolMode tool_mode_of(const Editor& ed, MenuItem menu_item);

// Runs the tool of MenuItem and then of whatever item it leaves, until 0;
// a drawing or cut tool that ends on a held click waits here for its release.
void run_tool_loop(Editor& ed);
// The right-button dispatch of the main loop: the paste in the edit window,
// the data directory, the external editor or a palette editor.
void right_click_dispatch(Editor& ed);

// Text pasted into the host while no tool runs becomes the paste buffer.
void take_pasted_text(Editor& ed);
// The paste buffer's block onto the system clipboard, as text.
void copy_paste_buffer_out(Editor& ed);

// Start-up's load of the file named on the command line.
void load_start_file(Editor& ed);
// The save offered at the exit; SaveCancelled tells whether it was given up.
void save_at_exit(Editor& ed);
// The sheet as the save writes it, for the copy kept of unsaved edits.
std::string sheet_as_map_file(const Editor& ed);
// The colour panel, for a left click on the sub-menu bar's 色変更 entry; any
// other click does nothing.
void open_colour_settings(Editor& ed, const CoveredBox& palette_box);
// The user parts menu, for a left click on the half-width palette editor's
// message row; acts only on its ユーザーパーツ機能 label.
void open_user_parts_menu(Editor& ed, const CoveredBox& palette_box);
// The graphics background as start-up draws it, and taken away at the exit.
void background_on(Editor& ed);
void background_off(Editor& ed);

}  // namespace pk

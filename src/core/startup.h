// Start-up, the edit check and the exit sequence.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/sheet.h"

namespace pk {

struct StartupState {
  std::array<TextCode, kSheetCells> snapshot{};          // lines 1..57 as last saved or loaded
  uint8_t edited = 0;                                    // 0 or 0xFF
  uint8_t shift_held = 0, grph_held = 0, ctrl_held = 0;  // 0 or 0xFF, read once at start
  uint8_t palette_flag = 0;                              // 1 when the analog palette is not used
  int program_drive = 0;                                 // A = 1
  std::string info_path, parts_path, temp_path;          // the support files
};

struct Editor;
class Machine;

void take_snapshot(Editor& ed);
void detect_edits(Editor& ed);
// Offers to save, writes the settings, gives the screen back and ends the
// program; throws ExitAbandoned when the user cancels the offered save.
[[noreturn]] void exit_sequence(Editor& ed);
// The end of every way out: the farewell on a cleared screen (or below what
// the screen holds), the pointer hidden, the logo and the background gone.
void give_screen_back(Editor& ed, bool clear_text);
// Start-up and the main loop: the whole program on the editor's machine.
// Returns the exit code.
int run_plotkit(Editor& ed);

}  // namespace pk

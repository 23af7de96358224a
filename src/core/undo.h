// Undo and redo for every change to the sheet, kept out of the tools: the
// tools write the sheet directly, and each poll with no button held
// compares it with the last recorded state, so a drag, a stamped piece or a
// load is one step however many cells it wrote. Ctrl+Z and Ctrl+Y act at
// the same point, where the editor waits for a click.
#pragma once

#include "platform/machine.h"

namespace pk {

struct Editor;

// Called by poll_mouse before it reads the mouse: with no button held,
// records a step for whatever the sheet gained since, and
// hands the machine the recovery copy (so it is there before the host
// sleeps waiting for input).
void note_sheet_changes(Editor& ed);
// Called by poll_mouse once the buttons are read: undoes or redoes one step
// for `key` if the editor waits for a click now.
void take_history_key(Editor& ed, EditKey key);

// Whether an undo or redo key may act now: no button held, no question or
// message waiting for its answer, and the main loop or a drawing tool
// waiting (not the help viewer, the lock selection or a dialogue).
bool history_keys_act(const Editor& ed);

// Undoes (redoes) one step and shows the window; false when there is none.
bool undo_step(Editor& ed);
bool redo_step(Editor& ed);

// Marks a question or message that waits for its answer click, for as long
// as it lives.
class AskingScope {
 public:
  explicit AskingScope(Editor& ed);
  ~AskingScope();
  AskingScope(const AskingScope&) = delete;
  AskingScope& operator=(const AskingScope&) = delete;

 private:
  Editor& ed_;
};

}  // namespace pk

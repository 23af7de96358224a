#include "core/undo.h"

#include <algorithm>

#include "core/editor.h"
#include "core/sheet.h"
#include "core/waits.h"

namespace pk {
namespace {

// A step for whatever the sheet holds now that it did not at the last
// record. The first record only learns the sheet: what start-up loaded is
// where the history begins.
SheetName sheet_name(const Editor& ed) { return {ed.files.current_name, ed.files.name_known}; }

void record(Editor& ed) {
  UndoState& u = ed.undo;
  const auto& now = ed.sheet.edit_data;
  if (!u.started) {
    u.recorded = now;
    u.recorded_name = sheet_name(ed);
    u.started = true;
    return;
  }
  // A name typed at a save or a failed load changes no cell: it is simply
  // the name from now on, and the next step starts from it.
  if (std::equal(now.begin(), now.end(), u.recorded.begin())) {
    u.recorded_name = sheet_name(ed);
    return;
  }
  UndoStep step;
  for (int i = 0; i < kStoreCells; ++i)
    if (now[i] != u.recorded[i])
      step.cells.push_back({static_cast<uint16_t>(i), u.recorded[i], now[i]});
  step.name_before = u.recorded_name;
  step.name_after = sheet_name(ed);
  u.recorded = now;
  u.recorded_name = step.name_after;
  u.undo.push_back(std::move(step));
  if (u.undo.size() > kUndoSteps) u.undo.pop_front();
  u.redo.clear();
  ++u.changes;
}

bool step_through(Editor& ed, std::deque<UndoStep>& from, std::deque<UndoStep>& to, bool forward) {
  record(ed);
  if (from.empty()) return false;
  UndoStep step = std::move(from.back());
  from.pop_back();
  for (const CellChange& c : step.cells) {
    const TextCode code = forward ? c.after : c.before;
    ed.sheet.edit_data[c.cell] = code;
    ed.undo.recorded[c.cell] = code;
  }
  // Only a step that changed the name (a load) gives one back: a drawing
  // step keeps whatever name a save gave the sheet since.
  if (step.name_before != step.name_after) {
    const SheetName& name = forward ? step.name_after : step.name_before;
    ed.files.current_name = name.current_name;
    ed.files.name_known = name.name_known;
    ed.undo.recorded_name = name;
  }
  to.push_back(std::move(step));
  ++ed.undo.changes;
  refresh_edit_window(ed);
  return true;
}

}  // namespace

bool history_keys_act(const Editor& ed) { return waits_on_the_sheet(ed); }

// The machine is told whenever a step or a save or load changed what is
// unsaved; a host keeping a copy through a crash asks for the bytes then.
void hand_over_recovery_copy(Editor& ed) {
  UndoState& u = ed.undo;
  if (u.copied_changes == u.changes && u.copied_snapshots == ed.startup.snapshots_taken) return;
  u.copied_changes = u.changes;
  u.copied_snapshots = ed.startup.snapshots_taken;
  const bool unsaved = !std::equal(ed.startup.snapshot.begin(), ed.startup.snapshot.end(),
                                   ed.sheet.edit_data.begin());
  ed.pc.note_unsaved_edits(unsaved, ed.files.current_name);
}

void note_sheet_changes(Editor& ed) {
  // Inside a click or a drag the change is not whole yet. The buttons as
  // the machine has them now: a line input takes in the release of the
  // click that opened it without a poll.
  if (ed.pc.mouse.left || ed.pc.mouse.right) return;
  record(ed);
  hand_over_recovery_copy(ed);
}

void take_history_key(Editor& ed, EditKey key) {
  if (key == EditKey::None || !history_keys_act(ed)) return;
  if (key == EditKey::Undo) {
    undo_step(ed);
  } else {
    redo_step(ed);
  }
  hand_over_recovery_copy(ed);
}

bool undo_step(Editor& ed) { return step_through(ed, ed.undo.undo, ed.undo.redo, false); }
bool redo_step(Editor& ed) { return step_through(ed, ed.undo.redo, ed.undo.undo, true); }

AskingScope::AskingScope(Editor& ed) : ed_(ed) { ++ed_.undo.asking; }
AskingScope::~AskingScope() { --ed_.undo.asking; }

}  // namespace pk

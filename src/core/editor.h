// The editor's whole state as the core sees it: the core's own records, the
// machine it runs on, the dispatch table, and each subsystem's state record,
// which it names only by declaration (a subsystem's own files include its
// record's header). The records live for the whole run; the sheet, the
// settings, the file names and the undo history among them hold strings and
// vectors. Passed by reference to every operation; there are no globals.
// The composition (editor/whole_editor.h) owns the subsystems' records and
// builds this one over them.
#pragma once

#include "core/dispatch_state.h"
#include "core/file_state.h"
#include "core/help_state.h"
#include "core/lock_state.h"
#include "core/mouse_state.h"
#include "core/paste_state.h"
#include "core/settings_state.h"
#include "core/sheet_state.h"
#include "core/startup_state.h"
#include "core/undo_state.h"
#include "platform/machine.h"

namespace pk {

struct DispatchTable;
struct StampingState;
struct PaletteState;
struct ColourState;

struct Editor {
  // The settings start as the defaults block.
  // The machine asks it for the unsaved sheet as a map file while it lives.
  Editor(Machine& machine, const DispatchTable& table, StampingState& stamping_state,
         PaletteState& palette_state, ColourState& colour_state);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Machine& pc;
  const DispatchTable& calls;
  Sheet sheet;
  MouseState mouse;
  DispatchState dispatch;
  LockState lock;
  HelpState help;
  StartupState startup;
  SettingsBlock settings;
  StampingState& stamping;
  PasteBuffer paste;
  PaletteState& palette;
  FileState files;
  ColourState& colour;
  UndoState undo;
};

}  // namespace pk

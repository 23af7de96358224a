// The editor's whole state: one record per subsystem, all fixed in size and
// living for the whole run, and the machine it runs on. Passed by reference
// to every operation; there are no globals. Only records are included here,
// so a change to a subsystem's operations rebuilds only the files that call
// them.
#pragma once

#include "colour/colour_state.h"
#include "core/dispatch_state.h"
#include "core/help_state.h"
#include "core/lock_state.h"
#include "core/mouse_state.h"
#include "core/paste_state.h"
#include "core/settings_state.h"
#include "core/sheet_state.h"
#include "core/startup_state.h"
#include "core/undo_state.h"
#include "files/file_state.h"
#include "platform/machine.h"
#include "stamping/stamping_state.h"
#include "tools/palette_state.h"

namespace pk {

struct Editor {
  // The settings start as the defaults block.
  // The machine asks it for the unsaved sheet as a map file while it lives.
  explicit Editor(Machine& machine);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Machine& pc;
  Sheet sheet;
  MouseState mouse;
  DispatchState dispatch;
  LockState lock;
  HelpState help;
  StartupState startup;
  SettingsBlock settings;
  StampingState stamping;
  PasteBuffer paste;
  PaletteState palette;
  FileState files;
  ColourState colour;
  UndoState undo;
};

}  // namespace pk

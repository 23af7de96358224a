// The editor's whole state: one record per subsystem, all fixed in size and
// living for the whole run, and the machine it runs on. Passed by reference
// to every operation; there are no globals.
#pragma once

#include "colour/colour_state.h"
#include "core/dispatch.h"
#include "core/help.h"
#include "core/lock_mode.h"
#include "core/mouse_poll.h"
#include "core/settings.h"
#include "core/sheet.h"
#include "core/startup.h"
#include "files/file_state.h"
#include "platform/machine.h"
#include "stamping/part_state.h"
#include "tools/palette_state.h"
#include "tools/paste_buffer.h"

namespace pk {

struct Editor {
  explicit Editor(Machine& machine) : pc(machine) {}
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Machine& pc;
  Sheet sheet;
  MouseState mouse;
  DispatchState dispatch;
  LockState lock;
  HelpState help;
  StartupState startup;
  SettingsBlock settings = default_settings();
  StampingState stamping;
  PasteBuffer paste;
  PaletteState palette;
  FileState files;
  ColourState colour;
};

}  // namespace pk

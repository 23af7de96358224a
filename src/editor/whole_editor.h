// The editor a program runs: the core's Editor record over the subsystems'
// own state records, with the tool table as its dispatch. The core sees
// only the Editor; everything above the subsystems (the app, the tests,
// the benchmarks) makes one of these.
#pragma once

#include "colour/colour_state.h"
#include "core/editor.h"
#include "stamping/stamping_state.h"
#include "tools/palette_state.h"

namespace pk {

// Built before the Editor that refers to them.
struct SubsystemStates {
  StampingState stamping_state;
  PaletteState palette_state;
  ColourState colour_state;
};

struct WholeEditor : private SubsystemStates, public Editor {
  explicit WholeEditor(Machine& machine);
};

}  // namespace pk

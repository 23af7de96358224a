/*
 * Binds the editor to records its caller owns and lends the machine a callback for the editor's
 * lifetime.
 */
#include "core/editor.h"

#include "core/settings.h"
#include "core/tool_table.h"

namespace pk {

Editor::Editor(Machine& machine, const DispatchTable& table, StampingState& stamping_state,
               PaletteState& palette_state, ColourState& colour_state)
    : pc(machine),
      calls(table),
      settings(default_settings()),
      stamping(stamping_state),
      palette(palette_state),
      colour(colour_state) {
  pc.set_unsaved_map_source([this] { return sheet_as_map_file(*this); });
}

// The callback captures this editor's address, so it is withdrawn here, before the sheet and other
// members are destroyed.
Editor::~Editor() { pc.set_unsaved_map_source(nullptr); }

}  // namespace pk

/*
 * Binds the core Editor to the subsystem records and dispatch table.
 */
#include "editor/whole_editor.h"

#include "editor/tool_table.h"

namespace pk {

WholeEditor::WholeEditor(Machine& machine)
    : Editor(machine, tool_table(), stamping_state, palette_state, colour_state) {}

}  // namespace pk

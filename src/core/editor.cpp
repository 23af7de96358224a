/*
 * Lends the machine a callback into the editor, withdrawn at destruction, so the machine must
 * outlive it.
 */
#include "core/editor.h"

#include "core/settings.h"
#include "core/tool_table.h"

namespace pk {

Editor::Editor(Machine& machine) : pc(machine), settings(default_settings()) {
  pc.set_unsaved_map_source([this] { return sheet_as_map_file(*this); });
}

Editor::~Editor() { pc.set_unsaved_map_source(nullptr); }

}  // namespace pk

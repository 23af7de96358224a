#include "core/editor.h"

#include "core/settings.h"

namespace pk {

Editor::Editor(Machine& machine) : pc(machine), settings(default_settings()) {}

}  // namespace pk

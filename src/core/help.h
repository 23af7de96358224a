// The help viewer: the page of whatever runs, leafed through by clicks.
#pragma once

#include "core/help_state.h"

namespace pk {

struct Editor;

void show_help(Editor& ed);

}  // namespace pk

// The settings block's defaults.
#pragma once

#include "core/settings_state.h"

namespace pk {

// The defaults block: the palettes, background 7/7/10, lines in the red
// plane, no data directory, no editor name.
const SettingsBlock& default_settings();

}  // namespace pk

// The whole sheet of a map file as a picture, 57 lines of 80 cells (640 x
// 912 pixels), drawn by the compositor the window uses, in the look the
// window gives that map: what --render writes and the page offers.
#pragma once

#include <string>

#include "core/settings_state.h"
#include "hosts/common/compositor.h"

namespace pk {

struct RenderLook {
  SettingsBlock settings;    // the background colour and the ruled lines' plane
  bool ruled_lines = true;   // false: the plain look, the background alone
};

// The map file's bytes read as the load reads them, drawn in `look`. A
// glyph font that is missing is said in *font_notice (empty otherwise).
Image render_sheet(const std::string& map_bytes, const RenderLook& look,
                   std::string* font_notice = nullptr);

}  // namespace pk

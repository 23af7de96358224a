// A display that goes away under the window (the X server ends, the
// Wayland compositor goes) ends the program at once, but never with the
// unsaved edits: the recovery copy is written first, as on SIGHUP.
#pragma once

#include <string>

struct SDL_Window;

namespace pk::win {

// From now on a lost display writes the recovery copy at once, says so on
// standard error and ends the program. `recovery_dir` names where the copy
// goes, for the message.
void watch_for_lost_display(const std::string& recovery_dir);

// Whether the close request SDL reports for `window` is a display that is
// gone (Wayland's disconnect comes as one); then the program ends as above.
void end_if_display_lost(SDL_Window* window);

}  // namespace pk::win

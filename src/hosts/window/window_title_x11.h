// The title as the desktop reads it. SDL's X11 title goes through the C
// library's locale, which plotkit does not set: its UTF-8 name property
// would keep the first title. It is written here as UTF-8 directly, and
// the legacy WM_NAME in a form that tools without UTF-8 read.
#pragma once

#include <string>

struct SDL_Window;

namespace pk::win {

void set_window_title(SDL_Window* window, const std::string& utf8_title);

}  // namespace pk::win

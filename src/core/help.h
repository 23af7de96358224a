// The help viewer: the page of whatever runs, leafed through by clicks.
#pragma once

#include <cstdint>

namespace pk {

struct HelpState {
  int page = 0;  // the page shown last
};

struct Editor;

void show_help(Editor& ed);

}  // namespace pk

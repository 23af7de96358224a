// Character input: a line typed at the pointer cell goes into the sheet.
#pragma once

namespace pk {

struct Editor;

void character_input(Editor& ed);

}  // namespace pk

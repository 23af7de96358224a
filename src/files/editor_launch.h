// The external editor: the map handed to the user's text editor through
// the command interpreter, and loaded back after it.
#pragma once

namespace pk {

struct Editor;

// The right click on 終了. Keeps every value of its caller unchanged.
void launch_editor(Editor& ed);

}  // namespace pk

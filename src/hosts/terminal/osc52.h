// The system clipboard through the terminal: OSC 52 asks the terminal (or
// tmux with set-clipboard on) to put text on the clipboard. A terminal that
// does not know it ignores it.
#pragma once

#include <string>
#include <string_view>

namespace pk::term {

// The sequence that puts `utf8` on the clipboard.
std::string osc52_copy(std::string_view utf8);

}  // namespace pk::term

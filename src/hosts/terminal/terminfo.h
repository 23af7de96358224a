// What the terminal's terminfo entry says of erasing: whether erased cells
// take the current background colour (bce) or the terminal's own (GNU
// screen, tmux). Read from the compiled entry itself, the few bytes it
// takes, instead of linking a terminfo library for one flag.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pk::term {

// The folders terminfo entries are looked for in, in order, from
// $TERMINFO, $HOME/.terminfo, $TERMINFO_DIRS and the system's folders.
std::vector<std::string> terminfo_folders();

// The bce flag of a compiled terminfo entry that starts with `bytes`
// (its header, names and booleans are enough); none when the bytes are no
// entry or are cut off before the flag.
std::optional<bool> entry_erases_in_background(std::string_view bytes);

// Whether the terminal named `term` erases in the current background.
// Without an entry in `folders`, GNU screen and tmux by their names do
// not; every other terminal is taken to, as xterm and its kin do.
bool erases_in_background(const std::string& term, const std::vector<std::string>& folders);

}  // namespace pk::term

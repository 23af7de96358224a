// The page's keys as the PC-9801 keyboard reports them, by the DOM's key
// names: the same keys the window maps, with the bytes each one types.
#pragma once

#include <optional>
#include <string_view>

#include "platform/machine.h"

namespace pk::web {

struct PageKey {
  KeyBit key;
  std::string_view typed;  // empty for the shift keys
};

// ESC, Return, Backspace, the four arrows, SHIFT, CTRL and GRPH (Alt);
// nothing for other keys, whose characters come as text input.
std::optional<PageKey> page_key(std::string_view dom_key);

}  // namespace pk::web

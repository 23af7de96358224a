// The window's keys as the PC-9801 keyboard reports them: the key-state
// sense group and bit, and the bytes the key puts in the type-ahead.
#pragma once

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include <optional>
#include <string_view>

#include "platform/machine.h"

namespace pk::win {

struct WindowKey {
  KeyBit key;
  std::string_view typed;  // empty for the shift keys
};

// ESC, Return (either), Backspace, the four arrows, SHIFT, CTRL and GRPH
// (Alt); nothing for other keys, whose characters come as text input.
std::optional<WindowKey> window_key(SDL_Scancode scancode);

// Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo (by the key's character, so
// that a keyboard layout with Z elsewhere keeps its Z); EditKey::None else.
EditKey window_edit_key(SDL_Keycode key, uint16_t modifiers);

// Ctrl+V and Shift+Insert take the clipboard's text as a paste.
bool window_paste_key(SDL_Keycode key, uint16_t modifiers);

}  // namespace pk::win

/*
 * Stateless lookups from SDL keys to the editor's input: scancodes, the physical positions, choose
 * a key-state bit and the bytes typed, while keycodes, the characters, choose undo, redo and
 * paste.
 */
#include "hosts/window/key_map.h"

namespace pk::win {
namespace {

// Keys the keyboard reports that the editor does not sense itself.
constexpr KeyBit kKeyBackspace{0x1, 6};
constexpr KeyBit kKeyLeft{0x7, 3};
constexpr KeyBit kKeyRight{0x7, 4};

}  // namespace

std::optional<WindowKey> window_key(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
      return WindowKey{kKeyEsc, "\x1b"};
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return WindowKey{kKeyReturn, "\r"};
    case SDL_SCANCODE_BACKSPACE:
      return WindowKey{kKeyBackspace, "\x08"};
    // The cursor keys type the PC-98's control codes.
    case SDL_SCANCODE_UP:
      return WindowKey{kKeyUp, "\x0b"};
    case SDL_SCANCODE_DOWN:
      return WindowKey{kKeyDown, "\x0a"};
    // Left types the same 0x08 as Backspace; only the key-state bit tells them apart, group 7 bit
    // 3 against group 1 bit 6.
    case SDL_SCANCODE_LEFT:
      return WindowKey{kKeyLeft, "\x08"};
    case SDL_SCANCODE_RIGHT:
      return WindowKey{kKeyRight, "\x0c"};
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return WindowKey{kKeyShift, {}};
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return WindowKey{kKeyCtrl, {}};
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return WindowKey{kKeyGrph, {}};
    default:
      return std::nullopt;
  }
}

EditKey window_edit_key(SDL_Keycode key, uint16_t modifiers) {
  // KMOD_CTRL and KMOD_ALT each cover the left and right keys, so either Ctrl will do, and Alt
  // held with it rules the shortcut out.
  if (!(modifiers & KMOD_CTRL) || (modifiers & KMOD_ALT)) return EditKey::None;
  if (key == SDLK_z) return modifiers & KMOD_SHIFT ? EditKey::Redo : EditKey::Undo;
  if (key == SDLK_y) return EditKey::Redo;
  return EditKey::None;
}

bool window_paste_key(SDL_Keycode key, uint16_t modifiers) {
  if (modifiers & KMOD_ALT) return false;
  // Each paste refuses the other's modifier: Ctrl+Shift+V and Ctrl+Shift+Insert both give false.
  if (key == SDLK_v) return (modifiers & KMOD_CTRL) && !(modifiers & KMOD_SHIFT);
  return key == SDLK_INSERT && (modifiers & KMOD_SHIFT) && !(modifiers & KMOD_CTRL);
}

}  // namespace pk::win

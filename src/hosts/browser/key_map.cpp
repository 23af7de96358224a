#include "hosts/browser/key_map.h"

namespace pk::web {
namespace {

// Keys the keyboard reports that the editor does not sense itself.
constexpr KeyBit kKeyBackspace{0x1, 6};
constexpr KeyBit kKeyLeft{0x7, 3};
constexpr KeyBit kKeyRight{0x7, 4};

struct NamedKey {
  std::string_view dom_key;
  PageKey key;
};

// The cursor keys type the PC-98's control codes.
constexpr NamedKey kKeys[] = {
    {"Escape", {kKeyEsc, "\x1b"}},
    {"Enter", {kKeyReturn, "\r"}},
    {"Backspace", {kKeyBackspace, "\x08"}},
    {"ArrowUp", {kKeyUp, "\x0b"}},
    {"ArrowDown", {kKeyDown, "\x0a"}},
    {"ArrowLeft", {kKeyLeft, "\x08"}},
    {"ArrowRight", {kKeyRight, "\x0c"}},
    {"Shift", {kKeyShift, {}}},
    {"Control", {kKeyCtrl, {}}},
    {"Alt", {kKeyGrph, {}}},
    {"AltGraph", {kKeyGrph, {}}},
};

}  // namespace

std::optional<PageKey> page_key(std::string_view dom_key) {
  for (const NamedKey& k : kKeys)
    if (k.dom_key == dom_key) return k.key;
  return std::nullopt;
}

}  // namespace pk::web

#include "hosts/terminal/input_sink.h"

#include <algorithm>
#include <utility>

namespace pk::term {
namespace {

bool same(KeyBit a, KeyBit b) { return a.group == b.group && a.bit == b.bit; }

}  // namespace

void InputSink::apply(Machine& m, const TermInput& in, int64_t now_ms) {
  switch (in.kind) {
    case TermInput::Move: {
      const int col = std::clamp(in.col, 0, kScreenCols - 1);
      const int row = std::clamp(in.row, 0, kScreenRows - 1);
      const int y_px = std::clamp(16 * row + 8, m.mouse.y_min_px, m.mouse.y_max_px);
      m.host_mouse_move(8 * col + 4, y_px);
      break;
    }
    case TermInput::Button:
      m.host_mouse_button(in.button, in.down);
      break;
    case TermInput::KeyTap:
    case TermInput::KeyDown: {
      const int64_t until = in.kind == TermInput::KeyTap ? now_ms + kKeyHoldMs : -1;
      auto it = std::find_if(held_.begin(), held_.end(),
                             [&](const Held& h) { return same(h.key, in.key); });
      if (it != held_.end()) {
        // A repeat keeps the key down; it is not pressed twice.
        if (it->until_ms >= 0) it->until_ms = until < 0 ? -1 : std::max(it->until_ms, until);
        break;
      }
      held_.push_back({in.key, until});
      m.host_key(in.key, true);
      break;
    }
    case TermInput::KeyUp: {
      auto it = std::find_if(held_.begin(), held_.end(),
                             [&](const Held& h) { return same(h.key, in.key); });
      if (it == held_.end()) break;
      held_.erase(it);
      m.host_key(in.key, false);
      break;
    }
    case TermInput::Text:
      m.host_type(in.sjis);
      break;
    case TermInput::Edit:
      m.host_edit_key(in.edit);
      break;
    default:
      break;  // answers to queries are the host's business
  }
}

void InputSink::release_expired(Machine& m, int64_t now_ms) {
  for (auto it = held_.begin(); it != held_.end();) {
    if (it->until_ms >= 0 && now_ms >= it->until_ms) {
      m.host_key(it->key, false);
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace pk::term

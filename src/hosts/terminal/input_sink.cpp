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
      // A larger terminal reports cells beyond the screen: the pointer stays
      // at the screen's edge. The pointer range is the driver's business when
      // the editor reads it, not here: a click after a drag's release would
      // otherwise land in the drag's range.
      pointer_on_screen_ = in.col < kScreenCols && in.row < kScreenRows;
      const int col = std::clamp(in.col, 0, kScreenCols - 1);
      const int row = std::clamp(in.row, 0, kScreenRows - 1);
      m.host_mouse_move(8 * col + 4, 16 * row + 8);
      break;
    }
    case TermInput::Button:
      // A press beside the screen is on nothing the editor shows; a release
      // always counts, wherever a drag ended.
      if (in.down && !pointer_on_screen_) break;
      m.host_mouse_button(in.button, in.down);
      break;
    case TermInput::KeyTap:
    case TermInput::KeyDown: {
      const bool tap = in.kind == TermInput::KeyTap;
      const int64_t until = now_ms + (tap ? kKeyHoldMs : kLostReleaseMs);
      auto it = std::find_if(held_.begin(), held_.end(),
                             [&](const Held& h) { return same(h.key, in.key); });
      if (it != held_.end() && !(tap && it->tap)) {
        // A repeat keeps the key down; it is not pressed twice.
        it->until_ms = std::max(it->until_ms, until);
        break;
      }
      // The terminal says no more than that a key came: a tap while the
      // same key is still held from the last one is a new press, and
      // another key ends the one before.
      if (tap) {
        for (auto h = held_.begin(); h != held_.end();) {
          if (!h->tap) {
            ++h;
            continue;
          }
          m.host_key(h->key, false);
          h = held_.erase(h);
        }
      }
      held_.push_back({in.key, until, tap});
      std::erase_if(windows_, [&](const Window& w) { return same(w.key, in.key); });
      windows_.push_back({in.key, now_ms + kKeyHoldMs});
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
    case TermInput::Paste:
      m.host_paste(in.pasted, in.whole);
      break;
    default:
      break;  // answers to queries are the host's business
  }
}

void InputSink::release_expired(Machine& m, int64_t now_ms) {
  for (auto it = held_.begin(); it != held_.end();) {
    if (now_ms >= it->until_ms) {
      m.host_key(it->key, false);
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
  // A press nobody looked at in its window is stale: a later look must not
  // take it for one just made.
  for (auto it = windows_.begin(); it != windows_.end();) {
    if (now_ms >= it->until_ms) {
      m.host_key_window_over(it->key);
      it = windows_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace pk::term

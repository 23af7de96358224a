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
      tap(m, in.key, now_ms);
      type_held_text(m);
      break;
    case TermInput::KeyDown: {
      // Another key's press comes after a tap that came before it.
      press_pending_taps(m, in.key, now_ms);
      type_held_text(m);
      const int64_t until = now_ms + kLostReleaseMs;
      auto it = std::find_if(held_.begin(), held_.end(),
                             [&](const Held& h) { return same(h.key, in.key); });
      if (it != held_.end()) {
        // A repeat keeps the key down; it is not pressed twice.
        it->until_ms = std::max(it->until_ms, until);
        break;
      }
      held_.push_back({in.key, until});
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
      held_text_ += in.sjis;
      type_held_text(m);
      break;
    case TermInput::Edit:
      m.host_edit_key(in.edit);
      break;
    case TermInput::Paste:
      m.host_paste(in.pasted, in.whole);
      break;
    case TermInput::Wheel:
      if (pointer_on_screen_) m.host_wheel(in.value);
      break;
    default:
      break;  // answers to queries are the host's business
  }
}

// The terminal says no more than that a key came, again and again while it
// is held. A tap long after the last one of its key is a press at once; one
// within the repeat gap is the key still held; one in between may be the
// first repeat after the terminal's delay, and a cursor key's is a press
// only if no repeat follows it within the gap. Return and ESC type their
// byte as they come, and a line input ends on it, so their press is not
// held back: they end what they answer at once.
void InputSink::tap(Machine& m, KeyBit key, int64_t now_ms) {
  press_pending_taps(m, key, now_ms);
  auto it = std::find_if(taps_.begin(), taps_.end(), [&](const Tap& t) { return same(t.key, key); });
  if (it == taps_.end()) {
    taps_.push_back({key, now_ms});
    press_and_release(m, key, now_ms);
    return;
  }
  const int64_t gap_ms = now_ms - it->last_ms;
  it->last_ms = now_ms;
  if (gap_ms < kRepeatGapMs) {
    it->pending = false;  // the tap before was a repeat too
    return;
  }
  const bool cursor_key = same(key, kKeyUp) || same(key, kKeyDown);
  if (cursor_key && gap_ms < kRepeatDelayMaxMs) {
    it->pending = true;
    it->pending_until_ms = now_ms + kRepeatGapMs;
    return;
  }
  press_and_release(m, key, now_ms);
}

// A press and its release at once: the next key sense reports the key held
// once, however soon the next press of it comes.
void InputSink::press_and_release(Machine& m, KeyBit key, int64_t now_ms) {
  std::erase_if(windows_, [&](const Window& w) { return same(w.key, key); });
  windows_.push_back({key, now_ms + kKeyHoldMs});
  m.host_key(key, true);
  m.host_key(key, false);
}

// Taps of other keys that still wait are presses: a repeating key does not
// go on repeating once another key is pressed, and keys keep their order.
void InputSink::press_pending_taps(Machine& m, KeyBit except, int64_t now_ms) {
  for (Tap& t : taps_) {
    if (!t.pending || same(t.key, except)) continue;
    t.pending = false;
    press_and_release(m, t.key, now_ms);
  }
}

void InputSink::type_held_text(Machine& m) {
  if (held_text_.empty() || tap_pending()) return;
  m.host_type(held_text_);
  held_text_.clear();
}

void InputSink::release_expired(Machine& m, int64_t now_ms) {
  for (Tap& t : taps_) {
    if (!t.pending || now_ms < t.pending_until_ms) continue;
    t.pending = false;
    press_and_release(m, t.key, now_ms);
  }
  type_held_text(m);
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

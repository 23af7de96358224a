// Moves decoded terminal input into the machine through its host entry
// points: cells become the centre pixel of the cell, and a key the terminal
// only reports arriving is a press and a release, once however long the
// terminal goes on repeating it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/terminal/input_decoder.h"
#include "platform/machine.h"

namespace pk::term {

class InputSink {
 public:
  // How long a press is still reported by a key sense that comes after it
  // was let go.
  static constexpr int kKeyHoldMs = 120;
  // A terminal repeats a held key 30 to 40 ms apart, a hand taps it again
  // 80 ms later at the soonest: a tap this soon after the last one of the
  // same key is that key still held.
  static constexpr int kRepeatGapMs = 55;
  // The repeats begin this long after the press at the latest; a cursor
  // key's tap that soon after the last one waits kRepeatGapMs to show
  // whether repeats follow it.
  static constexpr int kRepeatDelayMaxMs = 1500;
  // A key reported held whose release never came (the terminal lost it, or
  // it went to another window): let go when neither a repeat nor the release
  // has come for this long.
  static constexpr int kLostReleaseMs = 2000;

  void apply(Machine& m, const TermInput& in, int64_t now_ms);
  // Lets go of the keys whose window has passed, and presses the taps that
  // no repeat followed.
  void release_expired(Machine& m, int64_t now_ms);
  // Whether a key still counts as held for the host: down, a press a key
  // sense may still report, or a tap that waits to be told from a repeat.
  // While one does, the editor is not waiting for a person.
  bool keys_held() const {
    return !held_.empty() || !windows_.empty() || tap_pending();
  }

 private:
  struct Held {
    KeyBit key;
    int64_t until_ms;
  };
  // The last tap of one key, and whether it waits to be told from a repeat.
  struct Tap {
    KeyBit key;
    int64_t last_ms;
    bool pending = false;
    int64_t pending_until_ms = 0;
  };
  struct Window {
    KeyBit key;
    int64_t until_ms;
  };
  std::vector<Held> held_;
  std::vector<Window> windows_;  // presses still reported by the next key sense
  std::vector<Tap> taps_;
  // Text typed behind a tap that waits, so that keys and bytes keep the
  // order they came in.
  std::string held_text_;
  bool tap_pending() const {
    return std::any_of(taps_.begin(), taps_.end(), [](const Tap& t) { return t.pending; });
  }
  void type_held_text(Machine& m);
  void tap(Machine& m, KeyBit key, int64_t now_ms);
  void press_and_release(Machine& m, KeyBit key, int64_t now_ms);
  void press_pending_taps(Machine& m, KeyBit except, int64_t now_ms);
  bool pointer_on_screen_ = true;
};

}  // namespace pk::term

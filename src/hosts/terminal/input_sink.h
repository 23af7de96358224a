// Moves decoded terminal input into the machine through its host entry
// points: cells become the centre pixel of the cell, and a key the terminal
// only reports arriving is held for a short window.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/terminal/input_decoder.h"
#include "platform/machine.h"

namespace pk::term {

class InputSink {
 public:
  // How long a tap is held, and how long any press is still reported by a
  // key sense that comes after it was let go.
  static constexpr int kKeyHoldMs = 120;
  // A key reported held whose release never came (the terminal lost it, or
  // it went to another window): let go when neither a repeat nor the release
  // has come for this long.
  static constexpr int kLostReleaseMs = 2000;

  void apply(Machine& m, const TermInput& in, int64_t now_ms);
  // Lets go of the keys whose window has passed.
  void release_expired(Machine& m, int64_t now_ms);
  bool keys_held() const { return !held_.empty(); }

 private:
  struct Held {
    KeyBit key;
    int64_t until_ms;
    bool tap;  // no release will come: let go when the window ends
  };
  struct Window {
    KeyBit key;
    int64_t until_ms;
  };
  std::vector<Held> held_;
  std::vector<Window> windows_;  // presses still reported by the next key sense
  bool pointer_on_screen_ = true;
};

}  // namespace pk::term

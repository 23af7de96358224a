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
  static constexpr int kKeyHoldMs = 120;

  void apply(Machine& m, const TermInput& in, int64_t now_ms);
  // Lets go of the keys whose window has passed.
  void release_expired(Machine& m, int64_t now_ms);
  bool keys_held() const { return !held_.empty(); }

 private:
  struct Held {
    KeyBit key;
    int64_t until_ms;  // -1: until its release event
  };
  std::vector<Held> held_;
};

}  // namespace pk::term

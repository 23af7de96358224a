// When the editor waits for a person: the one rule every host uses to sleep
// (a terminal or a window) or to hand back to its test (headless).
#pragma once

#include <cstdint>

namespace pk {

class Machine;

class IdleWatch {
 public:
  // Called at every pump of the host. `arrived` says whether the host has
  // just moved input into the machine.
  void note_pump(const Machine& m, bool wants_input, bool arrived);
  // The editor waits for a person: nothing is held and nothing pending,
  // and it has read input twice with nothing new and nothing drawn in
  // between. One quiet read is not enough: it may be the last of a loop
  // that ends once the buttons are up, after which the editor draws and
  // goes on. `host_holds` is a key the host itself still counts as held.
  bool waiting(const Machine& m, bool host_holds = false) const;

 private:
  int quiet_reads_ = 0;  // reads in a row with nothing new, counted up to 2
  bool quiet_ = false;   // the last pump was the second quiet read
  uint64_t text_gen_ = 0, graphics_gen_ = 0;
  bool cursor_visible_ = false;
  int cursor_row_ = 0, cursor_col_ = 0;
};

}  // namespace pk

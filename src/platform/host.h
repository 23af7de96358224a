// What a host does for the machine: feed it input, show it, and let time
// pass. The machine calls these at every pause and every input read.
#pragma once

namespace pk {

class Machine;

class Host {
 public:
  virtual ~Host() = default;
  // Moves input that has arrived into the machine. `wants_input` is true when
  // the editor is reading the mouse or keys (a headless host hands control
  // back to its test there once the script is used up).
  virtual void pump(Machine& m, bool wants_input) = 0;
  // Shows the machine's screen if it changed since the last present.
  virtual void present(Machine& m) = 0;
  // Lets `ms` milliseconds pass (virtual or real).
  virtual void wait(Machine& m, int ms) = 0;
  // Lets up to `ms` milliseconds pass but ends as soon as the pointer has
  // moved, and says how long it waited: the pass that follows a move reads
  // it and draws at once. A host that cannot tell waits the whole time.
  virtual int wait_unless_moved(Machine& m, int ms) {
    wait(m, ms);
    return ms;
  }
};

}  // namespace pk

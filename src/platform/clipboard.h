// The system clipboard as the machine sees it. The editor puts the paste
// buffer's block out as UTF-8 text; the host hands it on (OSC 52, SDL, the
// page) whenever the generation moves. Text pasted into the host comes in
// through the mouse queue, so that it is seen after the clicks before it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace pk {

struct PastedText {
  std::string utf8;
  bool whole = true;  // false when the host had to cut a very long paste short
};

struct ClipboardState {
  std::string copied;       // the last block put out: UTF-8, a line per row
  uint64_t generation = 0;  // bumped at every copy
  std::deque<PastedText> pasted;  // waiting for their place in the mouse queue
};

}  // namespace pk

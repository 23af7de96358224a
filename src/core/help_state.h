// What the help viewer keeps between its openings.
#pragma once

namespace pk {

struct HelpState {
  int page = 0;  // the page shown last
};

}  // namespace pk

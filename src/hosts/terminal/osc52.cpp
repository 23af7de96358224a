#include "hosts/terminal/osc52.h"

#include "hosts/terminal/base64.h"

namespace pk::term {

std::string osc52_copy(std::string_view utf8) {
  return "\x1b]52;c;" + base64(utf8) + "\a";  // c: the clipboard selection
}

}  // namespace pk::term

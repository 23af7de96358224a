// A compiled terminfo entry of any bytes: the bce flag is read without
// reading past the bytes, and an entry that holds it says the same when
// more bytes follow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hosts/terminal/terminfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto bce = pk::term::entry_erases_in_background(bytes);
  if (bce && pk::term::entry_erases_in_background(bytes + std::string(64, '\1')) != bce)
    std::abort();
  return 0;
}

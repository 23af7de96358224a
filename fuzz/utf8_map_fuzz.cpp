// UTF-8 text and map bytes from anywhere: the import either refuses with a
// position inside the text or writes a map in the saved form, and whatever
// the export makes of any file imports again to the same map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/utf8_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);

  const pk::Utf8Import imported = pk::utf8_to_map(in);
  if (imported.ok) {
    if ((imported.map_bytes.size() - 1) % 80 != 0) std::abort();
    const pk::Utf8Import again = pk::utf8_to_map(pk::map_to_utf8(imported.map_bytes));
    if (!again.ok || again.map_bytes != imported.map_bytes) std::abort();
  } else if (imported.line < 1 || imported.column < 1) {
    std::abort();
  }

  const std::string text = pk::map_to_utf8(in);
  const pk::Utf8Import back = pk::utf8_to_map(text);
  if (!back.ok || pk::map_to_utf8(back.map_bytes) != text) std::abort();
  return 0;
}

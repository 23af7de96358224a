// Names from a directory listing (UTF-8, any bytes) and names typed or
// stored (Shift_JIS, any bytes): whatever converts must lead back to the
// very same bytes, so a name shown or chosen always means the file it came
// from, and a separator only ever comes from a separator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/host_names.h"
#include "platform/sjis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto sjis = pk::utf8_name_to_sjis(bytes)) {
    if (pk::sjis_name_to_utf8(*sjis) != bytes) std::abort();
  }
  if (const auto utf8 = pk::sjis_name_to_utf8(bytes)) {
    // A '/' or '\' in the host name stands for the same single byte here,
    // never for the trail byte of a character.
    size_t separators = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<uint8_t>(bytes[i]);
      if (pk::is_sjis_lead(b)) {
        ++i;
      } else if (b == '/' || b == '\\') {
        ++separators;
      }
    }
    size_t host_separators = 0;
    for (char c : *utf8) host_separators += c == '/' || c == '\\';
    if (host_separators != separators) std::abort();
  }
  return 0;
}

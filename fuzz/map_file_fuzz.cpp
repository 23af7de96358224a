// The map-file load takes any bytes: whatever a file holds, the reader
// writes only lines 1 to 57 of the sheet, and the sheet it leaves saves as
// whole 80-byte lines and one end mark.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/map_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pk::Sheet sheet;
  size_t pos = 0;
  // The size as the load learns it; the fuzzer's inputs are small, so the
  // first byte may also stand for a file of 65,536 bytes or more.
  long size_bytes = static_cast<long>(size);
  if (size > 0 && data[0] == 0xFF) size_bytes += pk::kMapHugeFileBytes;
  pk::read_map_text(sheet, pk::map_read_budget(size_bytes), [&]() -> int {
    if (pos >= size) return -1;
    return data[pos++];
  });

  for (int line = pk::kSheetLines + 1; line <= pk::kSheetLines + pk::kOverflowLines; ++line)
    for (int col = 0; col < pk::kSheetCols; ++col)
      if (sheet.at(line, col) != pk::kBlankCell) std::abort();

  const std::string file = pk::map_file_bytes(sheet);
  const size_t lines = static_cast<size_t>(pk::last_saved_line(sheet));
  if (file.size() != lines * pk::kMapLineBytes + 1 || file.back() != '\x1a') std::abort();
  for (size_t l = 0; l < lines; ++l)
    if (file[l * 80 + 78] != '\r' || file[l * 80 + 79] != '\n') std::abort();
  return 0;
}

// The info file read: any bytes laid over the settings block must leave
// every field within its bounds, so no reader of the block goes past the
// data directory or the editor name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/info_file.h"
#include "core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pk::SettingsBlock block = pk::default_settings();
  pk::apply_info_bytes(block, data, size);
  const auto& b = block.bytes;
  using S = pk::SettingsBlock;
  if (b[S::kDirLength] > S::kDirMax || b[S::kEditorLength] > S::kEditorMax) std::abort();
  if (b[S::kBackGreen] > 15 || b[S::kBackRed] > 15 || b[S::kBackBlue] > 15) std::abort();
  // What the readers of the block build from it stays inside its fields.
  const std::string dir(b.begin() + S::kDir, b.begin() + S::kDir + b[S::kDirLength]);
  const std::string editor(b.begin() + S::kEditor, b.begin() + S::kEditor + b[S::kEditorLength]);
  if (dir.size() > S::kDirMax || editor.size() > S::kEditorMax) std::abort();
  // Bytes the file holds are kept, the rest keep their defaults.
  const size_t n = size < pk::kSettingsBytes ? size : pk::kSettingsBytes;
  for (size_t i = n; i < pk::kSettingsBytes; ++i)
    if (b[i] != pk::default_settings().bytes[i]) std::abort();
  return 0;
}

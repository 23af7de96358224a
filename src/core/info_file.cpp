#include "core/info_file.h"

#include <algorithm>

#include "core/console_text.h"
#include "core/editor.h"
#include "core/screen_layout.h"
#include "core/waits.h"
#include "platform/dos_files.h"

namespace pk {
namespace {

// One attempt at writing the whole block: the error word, 0 when all 98
// bytes reached the file. The safe writer replaces the file whole, so a
// crash part way keeps the settings of the run before.
int save_block(Editor& ed) {
  const auto& b = ed.settings.bytes;
  return ed.pc.dos().save_file(ed.startup.info_path,
                               std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

int write_block(Editor& ed) {
  ed.files.disk_error = 0;
  return save_block(ed);
}

}  // namespace

void clamp_settings(SettingsBlock& block) {
  auto& b = block.bytes;
  b[SettingsBlock::kDirLength] =
      std::min<uint8_t>(b[SettingsBlock::kDirLength], SettingsBlock::kDirMax);
  b[SettingsBlock::kEditorLength] =
      std::min<uint8_t>(b[SettingsBlock::kEditorLength], SettingsBlock::kEditorMax);
  for (int level : {SettingsBlock::kBackGreen, SettingsBlock::kBackRed, SettingsBlock::kBackBlue})
    b[level] &= 0x0F;
}

void apply_info_bytes(SettingsBlock& block, const uint8_t* data, size_t size_bytes) {
  const size_t n = std::min<size_t>(size_bytes, kSettingsBytes);
  std::copy_n(data, n, block.bytes.begin());
  clamp_settings(block);
}

void read_settings_file(DosFiles& dos, std::string_view dos_path, SettingsBlock& block) {
  int handle = -1;
  if (dos.open(dos_path, 0, &handle)) return;
  std::array<uint8_t, kSettingsBytes> buf{};
  int got = 0;
  const int err = dos.read(handle, buf.data(), kSettingsBytes, &got);
  dos.close(handle);
  if (err || got <= 0) return;
  apply_info_bytes(block, buf.data(), static_cast<size_t>(std::min(got, kSettingsBytes)));
}

void read_info_file(Editor& ed) {
  read_settings_file(ed.pc.dos(), ed.startup.info_path, ed.settings);
}

int keep_info_file(Editor& ed) {
  if (ed.settings == default_settings()) return 0;
  return save_block(ed);
}

void write_info_file(Editor& ed) {
  // Settings equal to the defaults leave an existing file alone, so the
  // values it holds come back at the next start.
  if (ed.settings == default_settings()) return;
  for (;;) {
    const int err = write_block(ed);
    if (err == 0) return;
    ed.files.disk_error = err;
    print_at(ed, kPromptRow, 4,
             "情報ファイルが保存出来ません．　再試行：左クリック　強制終了：右クリック ");
    if (wait_click(ed) == Answer::Right) return;  // the settings of this run are lost
  }
}

}  // namespace pk

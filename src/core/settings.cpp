/*
 * Builds the default settings block once, on the first call; every caller then shares that one
 * const object.
 */
#include "core/settings.h"

#include <algorithm>
#include <string>

#include "platform/sjis.h"

namespace pk {

const SettingsBlock& default_settings() {
  static const SettingsBlock block = [] {
    SettingsBlock b;
    const std::string half = "-|+/#*~<>.=;:[]()";
    const std::string full = sjis("／＼→←↑↓○●◎◇◆□■△▲☆★");
    std::copy(half.begin(), half.end(), b.bytes.begin() + SettingsBlock::kHalfPalette);
    // Seventeen two-byte characters fill bytes 17..50; the cap at 34 keeps a longer conversion
    // from overwriting the background green at 51.
    std::copy_n(full.begin(), std::min<size_t>(full.size(), 34),
                b.bytes.begin() + SettingsBlock::kFullPalette);
    b.bytes[SettingsBlock::kBackGreen] = 7;
    b.bytes[SettingsBlock::kBackRed] = 7;
    b.bytes[SettingsBlock::kBackBlue] = 10;
    b.set_rule_plane(0xB000);
    b.bytes[SettingsBlock::kDirLength] = 0;
    // The block starts zeroed, so the blank padding has to be written out.
    std::fill_n(b.bytes.begin() + SettingsBlock::kDir, SettingsBlock::kDirMax, ' ');
    b.bytes[SettingsBlock::kEditorLength] = 0;
    std::fill_n(b.bytes.begin() + SettingsBlock::kEditor, SettingsBlock::kEditorMax, ' ');
    return b;
  }();
  return block;
}

}  // namespace pk

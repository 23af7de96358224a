// The settings that survive between runs: 98 bytes kept byte for byte in the
// info file. Offsets: 0 half-width palette (17), 17 full-width palette (34),
// 51..53 background green, red, blue, 54 ruled-line plane word (little
// endian), 56 data-directory length and 57 its 28 characters, 85
// editor-name length and 86 its 12 characters.
#pragma once

#include <array>
#include <cstdint>

namespace pk {

inline constexpr int kSettingsBytes = 98;

struct SettingsBlock {
  std::array<uint8_t, kSettingsBytes> bytes{};

  static constexpr int kHalfPalette = 0;
  static constexpr int kFullPalette = 17;
  static constexpr int kPaletteBytes = 51;  // SubMenuPalette: both palettes
  static constexpr int kBackGreen = 51;
  static constexpr int kBackRed = 52;
  static constexpr int kBackBlue = 53;
  static constexpr int kRulePlane = 54;
  static constexpr int kDirLength = 56;
  static constexpr int kDir = 57;
  static constexpr int kDirMax = 28;
  static constexpr int kEditorLength = 85;
  static constexpr int kEditor = 86;
  static constexpr int kEditorMax = 12;

  uint16_t rule_plane() const {
    return static_cast<uint16_t>(bytes[kRulePlane] | bytes[kRulePlane + 1] << 8);
  }
  void set_rule_plane(uint16_t segment) {
    bytes[kRulePlane] = static_cast<uint8_t>(segment & 0xFF);
    bytes[kRulePlane + 1] = static_cast<uint8_t>(segment >> 8);
  }
  bool operator==(const SettingsBlock&) const = default;
};

}  // namespace pk

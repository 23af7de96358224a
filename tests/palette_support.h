// What the sub-menu tests share: the clicks that open the sub-menu, choose
// an entry or the kind box, and the palette box as the user sees it.
#pragma once

#include <string>

#include "core/sheet.h"
#include "cut_support.h"
#include "lock_support.h"
#include "rig.h"
#include "tools/palette.h"
#include "tools/palette_box.h"

namespace pk::test {

// Where a click takes a command bar entry: inside its label.
constexpr Cell bar_cell(const BarLabel& entry) { return {entry.area.row, entry.label_col + 2}; }
// The attribute of a bar entry's label, reversed while it is the mode.
inline uint16_t bar_attr(const Rig& rig, const BarLabel& entry) {
  return rig.screen_attr(entry.area.row, entry.label_col);
}

inline const Cell kSubMenuItem = menu_cell(MenuItem::SubMenu);
inline constexpr Cell kKindBox{kKindBoxArea.row, kKindBoxArea.first_col + 2};
inline constexpr Cell kPointLabel = bar_cell(kBarPoint);
inline constexpr Cell kLineLabel = bar_cell(kBarLine);

// The first cell of entry k's slot on the palette row.
inline Cell entry_slot(int k) { return {kPromptRow, 12 + 4 * k}; }

// サブメニュー on the main menu, with a left click.
inline void open_sub_menu(Rig& rig) { rig.click(kSubMenuItem.row, kSubMenuItem.col); }
inline void choose_entry(Rig& rig, int k) { rig.click(entry_slot(k).row, entry_slot(k).col); }

// The entry shown reversed on the palette row, or kNoEntry.
inline int reversed_entry(const Rig& rig) {
  int found = kNoEntry;
  for (int k = 0; k < kPaletteEntries; ++k) {
    if (rig.screen_attr(18, entry_slot(k).col) == kAttrReverse) {
      if (found != kNoEntry) return -2;  // more than one
      found = k;
    }
  }
  return found;
}

// A sub-menu's frame rows as they stand at start (rows 17 to 19 and 24).
struct FrameRows {
  std::string r17, r18, r19, r24;
  explicit FrameRows(const Rig& rig)
      : r17(rig.screen_row(17)),
        r18(rig.screen_row(18)),
        r19(rig.screen_row(19)),
        r24(rig.screen_row(24)) {}
  bool operator==(const FrameRows&) const = default;
};

}  // namespace pk::test

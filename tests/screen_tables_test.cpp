// The screen's tables pinned to the screen itself: every other test reads
// the menu's and the command bar's columns from the tables, so these alone
// hold the columns to where the labels stand, numbers written out.
#include <gtest/gtest.h>

#include <string>

#include "core/screen_layout.h"
#include "palette_support.h"
#include "rig.h"

namespace pk::test {
namespace {

// Checks each label twice against one hand-written row: expect_pinned compares the layout table's
// text and columns, then the test reads the same cells back from a running Rig. Table and screen
// are thus held to the same literals, so a shift in either one fails even if the other agrees.
struct Pinned {
  const char* label;  // full-width characters, two cells each
  int row, first_col, last_col, label_col;
  // Counts UTF-8 bytes, three per character here, so カット is 9 bytes, 3 characters, 6 cells. An
  // ASCII letter in a label would break the sum.
  int cells() const { return static_cast<int>(std::string(label).size()) / 3 * 2; }
};

void expect_pinned(const Pinned& want, const ScreenArea& area, int label_col, const char* label) {
  SCOPED_TRACE(want.label);
  EXPECT_STREQ(label, want.label);
  EXPECT_EQ(area.row, want.row);
  EXPECT_EQ(area.first_col, want.first_col);
  EXPECT_EQ(area.last_col, want.last_col);
  EXPECT_EQ(label_col, want.label_col);
}

TEST(ScreenTables, TheMenuEntriesStandWhereTheMenuBoxShowsThem) {
  const Pinned pinned[] = {
      {"大きな道", 20, 11, 20, 12}, {"普通の道", 20, 21, 30, 22},     {"小さな道", 20, 31, 40, 32},
      {"大きな家", 20, 41, 50, 42}, {"普通の家", 20, 51, 60, 52},     {"小さな家", 20, 61, 70, 62},
      {"カット", 20, 71, 79, 72},   {"交差点大", 22, 11, 20, 12},     {"交差点中", 22, 21, 30, 22},
      {"交差点小", 22, 31, 40, 32}, {"サブメニュー", 22, 41, 54, 42}, {"ロード", 22, 55, 62, 56},
      {"セーブ", 22, 63, 70, 64},
  };
  // Must stop the test on a mismatch: the loop below indexes both arrays with one counter.
  ASSERT_EQ(std::size(kMenuEntries), std::size(pinned));
  Rig rig;
  rig.start();
  for (size_t i = 0; i < std::size(pinned); ++i) {
    const MenuEntry& e = kMenuEntries[i];
    expect_pinned(pinned[i], e.area, e.label_col, e.label_utf8);
    EXPECT_EQ(rig.screen_text(pinned[i].row, pinned[i].label_col, pinned[i].cells()),
              pinned[i].label);
  }
  const Pinned exit{"終　了", 22, 71, 79, 72};
  expect_pinned(exit, kExitEntry.area, kExitEntry.label_col, kExitEntry.label_utf8);
  EXPECT_EQ(rig.screen_text(exit.row, exit.label_col, exit.cells()), exit.label);
}

TEST(ScreenTables, TheCommandBarsEntriesStandWhereTheBarShowsThem) {
  const struct {
    Pinned pinned;
    const BarLabel& entry;
  } cases[] = {
      {{"点描画", 24, 12, 17, 12}, kBarPoint},      {{"線描画", 24, 22, 27, 22}, kBarLine},
      {{"左移動", 24, 32, 37, 32}, kBarShiftLeft},  {{"右移動", 24, 41, 46, 41}, kBarShiftRight},
      {{"上移動", 24, 50, 55, 50}, kBarShiftUp},    {{"下移動", 24, 59, 64, 59}, kBarShiftDown},
      {{"レイアウト", 24, 68, 77, 68}, kBarLayout},
  };
  Rig rig;
  rig.start();
  // Comes before the loop because the screen reads there expect the bar's labels to be showing
  // already.
  open_sub_menu(rig);
  for (const auto& c : cases) {
    expect_pinned(c.pinned, c.entry.area, c.entry.label_col, c.entry.label_utf8);
    EXPECT_EQ(rig.screen_text(c.pinned.row, c.pinned.label_col, c.pinned.cells()), c.pinned.label);
  }
}

}  // namespace
}  // namespace pk::test

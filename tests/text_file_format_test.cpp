#include <gtest/gtest.h>

#include "text_file_support.h"

namespace pk::test {
namespace {

TEST(TextFileQuick, SavesAndLoadsBack) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(1, 0, "abc");
  rig.set_sheet_text(3, 4, "道");
  save_as(rig, "m.txt");
  EXPECT_EQ(Rig::read_file(rig.data_path("m.txt")),
            map_line("abc") + blank_map_line() + map_line("    \x93\xb9") + "\x1a");
  rig.ed().sheet.at(1, 0) = 'z';
  click_load(rig);
  rig.click(18, 30);  // Ok to discard
  rig.type("m.txt\r");
  EXPECT_EQ(rig.screen_text(18, 12, 12), "読み込み終了");
  acknowledge(rig);
  EXPECT_EQ(rig.sheet_text(1, 0, 3), "abc");
  EXPECT_EQ(rig.sheet_text(3, 4, 2), "道");
  EXPECT_EQ(rig.screen_text(22, 56, 6), "ロード");
}

}  // namespace
}  // namespace pk::test

// Pasting in a session: a block copied from the sheet, carried above the
// window so that it scrolls, and dropped across the right edge; then at the
// foot of the sheet. What lands is clipped, the rest of the sheet untouched.
#include <gtest/gtest.h>

#include "cut_support.h"
#include "session_support.h"
#include "stamping_support.h"

namespace pk::test {
namespace {

TEST(PasteSession, CarriedAboveTheWindowAndDroppedAcrossTheRightEdge) {
  Rig rig;
  rig.start();
  const FrameShot frame = frame_shot(rig);
  rig.click(11, 0);
  rig.type("ABCDEFGH通り\r");
  rig.click(12, 0);
  rig.type("abcdefghijkl\r");

  open_range_select(rig);
  choose_range(rig, {11, 0}, {12, 11}, Btn::Right);
  rig.click(14, 70, Btn::Right);
  rig.click(14, 70, Btn::Right);
  ASSERT_TRUE(at_rest(rig, frame));
  ASSERT_EQ(rig.ed().paste.width, 12);
  ASSERT_EQ(rig.ed().paste.height, 2);

  scroll_to(rig, 30);
  const Store before = sheet_snapshot(rig);

  rig.press_at(8, 60, Btn::Right);
  rig.wait_ms(50);
  EXPECT_EQ(rig.screen_text(8, 60, 12), "ABCDEFGH通り");  // the preview
  rig.move(1, 60);
  rig.wait_ms(700);
  const int top = rig.ed().sheet.top_line;
  EXPECT_LT(top, 30);
  EXPECT_GT(top, 1);
  rig.move(5, 70);
  rig.wait_ms(50);
  EXPECT_EQ(rig.ed().sheet.top_line, top);
  // The preview ends at column 79: 通 is cut between its halves.
  EXPECT_EQ(rig.screen_text(5, 70, 8), "ABCDEFGH");
  EXPECT_EQ(rig.screen_code(5, 78), full_width("通").left);
  EXPECT_EQ(rig.screen_code(5, 79), full_width("通").right);
  rig.release(Btn::Right);

  const int line = top + 3;
  EXPECT_EQ(rig.sheet_text(line, 70, 10), "ABCDEFGH通");
  EXPECT_EQ(rig.sheet_text(line + 1, 70, 10), "abcdefghij");
  EXPECT_EQ(rig.ed().paste.row_skip, 4);
  // Nothing ran on into the next lines' first columns or anywhere else.
  for (int l = 1; l <= 66; ++l)
    for (int c = 0; c < 80; ++c) {
      if ((l == line || l == line + 1) && c >= 70) continue;
      const int i = Sheet::cell_index(l, c);
      ASSERT_EQ(rig.ed().sheet.edit_data[i], before[i]) << l << "," << c;
    }
  EXPECT_TRUE(at_rest(rig, frame));
  // The line number follows the pointer's row in the moved window.
  rig.move(9, 10);
  EXPECT_EQ(rig.screen_text(0, 2, 2), std::to_string(top + 7));

  // At the foot of the sheet only the block's first row still has a line.
  scroll_to(rig, kTopLineMax);
  const Store foot = sheet_snapshot(rig);
  rig.click(16, 0, Btn::Right);
  EXPECT_EQ(rig.sheet_text(57, 0, 12), "ABCDEFGH通り");
  for (int l = 58; l <= 66; ++l)
    for (int c = 0; c < 80; ++c)
      ASSERT_EQ(rig.sheet_code(l, c), foot[Sheet::cell_index(l, c)]) << l << "," << c;
  EXPECT_TRUE(at_rest(rig, frame));
}

}  // namespace
}  // namespace pk::test

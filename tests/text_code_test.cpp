#include "platform/text_code.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"

namespace pk {
namespace {

TEST(TextCode, WorkedExamples) {
  struct Case {
    uint8_t lead, trail;
    TextCode left, right;
  };
  const Case cases[] = {
      {0x82, 0xA0, 0x2204, 0xA204},  // あ
      {0x82, 0x60, 0x4103, 0xC103},  // Ａ
      {0x86, 0xA2, 0x240C, 0xA40C},  // the PC-98 horizontal line piece
  };
  for (const auto& c : cases) {
    CellPair cells = sjis_to_text_code(c.lead, c.trail);
    EXPECT_EQ(cells.left, c.left) << std::hex << int(c.lead) << int(c.trail);
    EXPECT_EQ(cells.right, c.right);
    SjisPair back =
        text_code_to_sjis(static_cast<uint8_t>(c.left & 0xFF), static_cast<uint8_t>(c.left >> 8));
    EXPECT_EQ(back.lead, c.lead);
    EXPECT_EQ(back.trail, c.trail);
  }
}

// Every lead byte 0x81-0x9F and 0xE0-0xEF with every trail byte 0x40-0x7E
// and 0x80-0xFC goes to cells and back unchanged, and the halves are told
// apart by their high byte.
TEST(TextCode, RoundTripsEveryDoubleByteCode) {
  auto leads = [](auto&& f) {
    for (int s1 = 0x81; s1 <= 0x9F; ++s1) f(s1);
    for (int s1 = 0xE0; s1 <= 0xEF; ++s1) f(s1);
  };
  int checked = 0;
  leads([&](int s1) {
    for (int s2 = 0x40; s2 <= 0xFC; ++s2) {
      if (s2 == 0x7F) continue;
      CellPair cells = sjis_to_text_code(static_cast<uint8_t>(s1), static_cast<uint8_t>(s2));
      ASSERT_EQ(cell_kind(cells.left), CellKind::Left) << s1 << " " << s2;
      ASSERT_EQ(cell_kind(cells.right), CellKind::Right) << s1 << " " << s2;
      ASSERT_EQ(cells.left & 0xFF, cells.right & 0xFF);
      SjisPair back = text_code_to_sjis(static_cast<uint8_t>(cells.left & 0xFF),
                                        static_cast<uint8_t>(cells.left >> 8));
      ASSERT_EQ(back.lead, s1) << std::hex << s1 << " " << s2;
      ASSERT_EQ(back.trail, s2) << std::hex << s1 << " " << s2;
      ++checked;
    }
  });
  EXPECT_GT(checked, 0);
}

TEST(TextCode, CellKinds) {
  EXPECT_EQ(cell_kind(kBlankCell), CellKind::Half);
  EXPECT_EQ(cell_kind(0x00B1), CellKind::Half);  // half-width kana
  EXPECT_EQ(cell_kind(0x2204), CellKind::Left);
  EXPECT_EQ(cell_kind(0xA204), CellKind::Right);
}

TEST(Sjis, ConvertsTheSystemTexts) {
  EXPECT_EQ(sjis("あ"), "\x82\xA0");
  EXPECT_EQ(sjis("行"), "\x8D\x73");
  EXPECT_EQ(sjis("　"), "\x81\x40");  // full-width space
  EXPECT_EQ(sjis("Help ｱ"), "Help \xB1");
  EXPECT_EQ(sjis_pair_to_utf8(0x82A0), "あ");
  EXPECT_EQ(sjis_pair_to_utf8(0x86A4), "");  // a line code: the hosts' own table
  EXPECT_FALSE(unicode_to_sjis(U'😀').has_value());
}

}  // namespace
}  // namespace pk

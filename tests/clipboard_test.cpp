// The clipboard: a range moved or copied into the paste buffer goes out as
// UTF-8 text, and text pasted into the host becomes the buffer's block.
#include <gtest/gtest.h>

#include "core/screen_layout.h"
#include "core/sheet.h"
#include "cut_support.h"

namespace pk::test {
namespace {

constexpr const char* kUnknownCharacter =
    "貼り付けられない文字があります．　マウスをクリックして下さい";
constexpr const char* kTooLarge = "貼り付けは８０桁，１５行までです．マウスをクリックして下さい";

// Screen row 2 shows sheet line 1 while the window is at the top.
constexpr int row_of_line(int line) { return line + kWindowFirstRow - 1; }

// Both cells of a full-width character, from Shift_JIS lead and trail.
void put_pair(Rig& rig, int line, int col, uint8_t lead, uint8_t trail) {
  const CellPair p = sjis_to_text_code(lead, trail);
  rig.ed().sheet.at(line, col) = p.left;
  rig.ed().sheet.at(line, col + 1) = p.right;
}
constexpr uint8_t kRuleLead = 0x86, kRuleTrail = 0xA2;  // the ruled line ─

// Right-clicks at a window cell: the paste buffer's block is stamped there.
void stamp_at(Rig& rig, int line, int col) { rig.click(row_of_line(line), col, Btn::Right); }

// The block "OK" in the paste buffer, from a paste of its own.
void start_with_ok_block(Rig& rig) {
  rig.start();
  rig.paste("OK");
}

// The buffer still holds "OK": a right click at line `line` stamps it.
void expect_ok_block(Rig& rig, int line) {
  stamp_at(rig, line, 0);
  EXPECT_EQ(rig.sheet_text(line, 0, 2), "OK");
}

std::string prompt_row(const Rig& rig) {
  std::string s = rig.screen_text(kPromptRow, kPromptCol, 66);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(ClipboardCopy, ACapturedRangeGoesOutAsTextLinesWithoutTrailingBlanks) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(3, 10, "道AB");
  rig.set_sheet_text(4, 11, "x");
  // A ruled line reads as a line; a full-width character cut by the
  // range's edge has no character left and goes out as a blank.
  put_pair(rig, 5, 10, kRuleLead, kRuleTrail);
  put_pair(rig, 5, 13, 0x93, 0xB9);  // 道
  refresh_edit_window(rig.ed());
  open_range_select(rig);
  // From the lower right corner: the text reads as the sheet does.
  choose_range(rig, {row_of_line(5), 13}, {row_of_line(3), 10}, Btn::Right);
  EXPECT_EQ(rig.clipboard(), "道AB\n x\n─");
  EXPECT_EQ(rig.sheet_text(3, 10, 4), "道AB");  // a copy leaves the sheet

  // A move goes out too, and a blank row stays a line of its own.
  choose_range(rig, {row_of_line(3), 12}, {row_of_line(4), 13}, Btn::Left);
  EXPECT_EQ(rig.clipboard(), "AB\n");
  EXPECT_EQ(rig.sheet_text(3, 10, 4), "道  ");
}

TEST(ClipboardPaste, PastedTextBecomesTheBlockTheNextRightClickStamps) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  rig.paste("町XY\nZ");
  EXPECT_EQ(prompt_row(rig), "");
  EXPECT_EQ(rig.ed().paste.width, 4);
  EXPECT_EQ(rig.ed().paste.height, 2);
  stamp_at(rig, 6, 30);
  EXPECT_EQ(rig.sheet_text(6, 30, 4), "町XY");
  // The block's blanks cover what lay under them.
  EXPECT_EQ(rig.sheet_text(7, 30, 4), "Z   ");
  EXPECT_EQ(rig.sheet_code(7, 34), pattern_code(7, 34));
  // It stays in the buffer for the next paste.
  stamp_at(rig, 12, 0);
  EXPECT_EQ(rig.sheet_text(12, 0, 4), "町XY");
}

struct PasteCase {
  const char* name;
  std::string text;
  std::vector<std::string> rows;  // the block in Shift_JIS, a string a row, every row its width
};

TEST(ClipboardPaste, TextIsReadAsTheUtf8ImportReadsIt) {
  PasteCase full{"eighty_by_fifteen_fits", "", {}};
  for (int r = 0; r < kPasteRows; ++r) {
    full.rows.push_back(std::string(kPasteCols, static_cast<char>('a' + r)));
    full.text += full.rows.back() + "\n";
  }
  const PasteCase cases[] = {
      {"crlf_and_cr_end_lines", "ab\r\ncd\ref", {"ab", "cd", "ef"}},
      {"a_tab_is_one_blank", "a\tb", {"a b"}},
      {"trailing_blanks_and_blank_lines_do_not_count", "ab   \n\n \n", {"ab"}},
      {"leading_blanks_and_lines_stay", "\n  x", {"   ", "  x"}},
      {"byte_order_mark_says_nothing", "\xEF\xBB\xBFq", {"q"}},
      {"ruled_lines_and_kana", "┼─ｱ", {"\x86\xDE\x86\xA2\xB1"}},
      full,
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    rig.paste(c.text);
    const PasteBuffer& pb = rig.ed().paste;
    ASSERT_EQ(pb.height, c.rows.size());
    ASSERT_EQ(pb.width, c.rows[0].size());
    for (size_t r = 0; r < c.rows.size(); ++r) {
      const std::string& row = c.rows[r];
      for (size_t col = 0; col < row.size(); ++col) {
        const auto b = static_cast<uint8_t>(row[col]);
        if (b == 0x86) {  // a ruled-line pair takes two cells
          const CellPair p = sjis_to_text_code(b, static_cast<uint8_t>(row[col + 1]));
          ASSERT_EQ(pb.cells[r * pb.width + col], p.left);
          ASSERT_EQ(pb.cells[r * pb.width + ++col], p.right);
          continue;
        }
        ASSERT_EQ(pb.cells[r * pb.width + col], b) << "row " << r << " col " << col;
      }
    }
  }
}

struct RefusedCase {
  const char* name;
  std::string text;
  const char* message;
};

TEST(ClipboardPaste, TextThatCannotBeABlockIsRefusedAndTheBufferKept) {
  std::string tall;
  for (int r = 0; r < 16; ++r) tall += "line\n";
  const RefusedCase cases[] = {
      {"an_emoji", "ab\xF0\x9F\x98\x80", kUnknownCharacter},
      {"bytes_that_are_not_utf8", "ab\xFF", kUnknownCharacter},
      {"sixteen_lines", tall, kTooLarge},
      {"eighty_one_cells", std::string(79, 'w') + "道", kTooLarge},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    start_with_ok_block(rig);
    const PasteBuffer before = rig.ed().paste;
    rig.paste(c.text);
    EXPECT_EQ(prompt_row(rig), c.message);
    // The message waits for a click, which is only its answer.
    const auto sheet = sheet_snapshot(rig);
    rig.click(row_of_line(4), 4);
    EXPECT_EQ(prompt_row(rig), "");
    EXPECT_EQ(sheet_snapshot(rig), sheet);
    EXPECT_EQ(rig.ed().paste.width, before.width);
    EXPECT_EQ(rig.ed().paste.height, before.height);
    EXPECT_EQ(rig.ed().paste.cells, before.cells);
    expect_ok_block(rig, 2);
  }
}

TEST(ClipboardPaste, APasteWhileAToolRunsIsLetGo) {
  Rig rig;
  start_with_ok_block(rig);
  open_cut_tool(rig);
  rig.paste("NO");
  rig.click(row_of_line(10), 60, Btn::Right);  // leaves the cut tool
  expect_ok_block(rig, 2);
}

TEST(ClipboardPaste, DuringALineInputTheFirstLineIsTyped) {
  Rig rig;
  start_with_ok_block(rig);
  rig.click(row_of_line(6), 20);  // starts the line input
  rig.type("<");
  // Controls type nothing, tabs are blanks, and the lines after the
  // first neither end the input nor become the block.
  rig.paste("a\tb\b\x1b" "道\nsecond line");
  rig.type(">\r");
  EXPECT_EQ(rig.sheet_text(6, 20, 8), "<a b道> ");
  expect_ok_block(rig, 9);
}

// A paste is seen on a read of its own, in its place among the clicks.
TEST(ClipboardPaste, APasteTakesItsTurnInTheMouseQueue) {
  Machine m;
  m.host_mouse_button(0, true);
  m.host_paste("one");
  m.host_mouse_move(80, 40);
  m.host_mouse_button(0, false);
  m.host_paste("two");
  m.host_paste("three");
  const MouseRegisters pressed = m.mouse_read();
  EXPECT_EQ(pressed.bx & 3, 1);
  EXPECT_FALSE(pressed.pasted);
  const MouseRegisters first = m.mouse_read();
  ASSERT_TRUE(first.pasted);
  EXPECT_EQ(first.pasted->utf8, "one");
  EXPECT_EQ(first.bx & 3, 1);  // the release after it waits
  const MouseRegisters moved = m.mouse_read();  // the move, the button still down
  EXPECT_EQ(moved.bx & 3, 1);
  EXPECT_EQ(moved.x_px, 80);
  const MouseRegisters released = m.mouse_read();
  EXPECT_EQ(released.bx & 3, 0);
  EXPECT_EQ(released.x_px, 80);
  EXPECT_FALSE(released.pasted);
  EXPECT_EQ(m.mouse_read().pasted->utf8, "two");
  EXPECT_EQ(m.mouse_read().pasted->utf8, "three");
  EXPECT_FALSE(m.mouse_read().pasted);
}

TEST(ClipboardRoundTrip, ACopiedBlockPastedBackIsTheSameBlock) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(3, 10, "ｶﾅ道 ~\\x");
  rig.set_sheet_text(4, 10, "  ─┼ y");
  put_pair(rig, 4, 17, kRuleLead, kRuleTrail);
  refresh_edit_window(rig.ed());
  open_range_select(rig);
  choose_range(rig, {row_of_line(3), 10}, {row_of_line(4), 18}, Btn::Right);
  const PasteBuffer copied = rig.ed().paste;
  const std::string text = rig.clipboard();
  rig.click(row_of_line(10), 70, Btn::Right);
  rig.click(row_of_line(10), 70, Btn::Right);
  rig.paste(text);
  ASSERT_EQ(rig.ed().paste.width, copied.width);
  ASSERT_EQ(rig.ed().paste.height, copied.height);
  for (int k = 0; k < copied.width * copied.height; ++k)
    EXPECT_EQ(rig.ed().paste.cells[k], copied.cells[k]) << k;
}

}  // namespace
}  // namespace pk::test

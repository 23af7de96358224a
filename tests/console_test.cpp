#include <gtest/gtest.h>

#include "hosts/common/screen_dump.h"
#include "platform/machine.h"
#include "platform/sjis.h"

namespace pk {
namespace {

// A machine without a host: the console and graphics act at once.
class ConsoleTest : public ::testing::Test {
 protected:
  std::string row(int r, int col = 0, int n = 80) { return screen_row_utf8(m, r, col, n); }
  uint16_t attr(int r, int c) { return m.text.attrs[r * 80 + c]; }
  Machine m;
};

TEST_F(ConsoleTest, CursorEscapeCountsFromOne) {
  m.print_text("\x1b[03;05Hab");
  EXPECT_EQ(row(2, 4, 2), "ab");
  m.move_cursor(24, 78);
  m.print_text("yz");
  EXPECT_EQ(row(24, 78, 2), "yz");
}

TEST_F(ConsoleTest, AttributesOfEverySequence) {
  struct Case {
    const char* seq;
    uint16_t attr;
  };
  const Case cases[] = {
      {"\x1b[0m", 0xE1},  {"\x1b[7m", 0xE5},  {"\x1b[41m", 0x45},   {"\x1b[42m", 0x85},
      {"\x1b[43m", 0xC5}, {"\x1b[44m", 0x25}, {"\x1b[45m", 0x65},   {"\x1b[46m", 0xA5},
      {"\x1b[5;41m", 0x47}, {"\x1b[m", 0xE1},
  };
  int col = 0;
  for (const auto& c : cases) {
    m.move_cursor(5, col);
    m.print_text(std::string(c.seq) + "x\x1b[0m");
    EXPECT_EQ(attr(5, col), c.attr) << "sequence ESC" << (c.seq + 1);
    ++col;
  }
}

TEST_F(ConsoleTest, ClearScreenBlanksAndHomes) {
  m.print_text("\x1b[7mhello");
  m.print_text("\x1b[0m\x1b[2J*");
  EXPECT_EQ(row(0, 0, 6), "*     ");
  EXPECT_EQ(attr(0, 1), 0xE1);
}

TEST_F(ConsoleTest, ModesOfTheFunctionKeyLineAndCursor) {
  m.print_text("\x1b[>5h\x1b[>1h");
  EXPECT_FALSE(m.console.cursor_visible);
  EXPECT_FALSE(m.console.function_keys_shown);
  m.print_text("\x1b[>5l\x1b[>1l");
  EXPECT_TRUE(m.console.cursor_visible);
  EXPECT_TRUE(m.console.function_keys_shown);
}

TEST_F(ConsoleTest, WrapsAtColumn80AndFullWidthNeverSplits) {
  m.move_cursor(3, 78);
  m.print_text("abc");
  EXPECT_EQ(row(3, 78, 2), "ab");
  EXPECT_EQ(row(4, 0, 1), "c");
  m.move_cursor(6, 79);
  m.print_text(sjis("あ"));
  EXPECT_EQ(row(6, 79, 1), " ");
  EXPECT_EQ(row(7, 0, 2), "あ");
}

TEST_F(ConsoleTest, ScrollsAtTheBottomOfTheConsoleArea) {
  m.print_text("\x1b[>1h");  // row 24 belongs to the program
  m.move_cursor(0, 0);
  m.print_text("top");
  m.move_cursor(24, 0);
  m.print_text("last\r\nnext");
  EXPECT_EQ(row(23, 0, 4), "last");
  EXPECT_EQ(row(24, 0, 4), "next");
  EXPECT_EQ(row(0, 0, 3), "   ");  // "top" scrolled away
}

TEST_F(ConsoleTest, GraphicModeBytesAreSingleCells) {
  m.print_text("\x1b)3");
  m.move_cursor(2, 0);
  m.print_text("\x95\x96\x9C");
  EXPECT_EQ(row(2, 0, 3), "─│┌");
  m.print_text("\x1b)0");
  m.move_cursor(3, 0);
  m.print_text(sjis("漢"));
  EXPECT_EQ(row(3, 0, 2), "漢");
}

// Bad input: an unknown or cut-off sequence prints what it can and never
// reads past the end of the string.
TEST_F(ConsoleTest, UnknownAndCutOffEscapes) {
  struct Case {
    std::string text;
    std::string shown;  // row 10 from column 0
  };
  const Case cases[] = {
      {"a\x1b[99zb", "ab"},         // unknown final byte
      {"a\x1b[?25hb", "ab"},        // a private sequence we do not use
      {"a\x1bQb", "ab"},            // unknown two-byte escape
      {"ab\x1b", "ab"},             // cut off after ESC
      {"ab\x1b[", "ab"},            // cut off after the bracket
      {"ab\x1b[12;3", "ab"},        // cut off in the parameters
      {"ab\x1b)", "ab"},            // cut off mode switch
      {std::string("ab\x82", 3), "ab"},  // lead byte without its trail
  };
  for (const auto& c : cases) {
    Machine fresh;
    fresh.move_cursor(10, 0);
    // The string is copied into an exact-size buffer so a read past its
    // end is caught by the address sanitizer.
    std::unique_ptr<char[]> buf(new char[c.text.size()]);
    std::copy(c.text.begin(), c.text.end(), buf.get());
    fresh.print_text(std::string_view(buf.get(), c.text.size()));
    EXPECT_EQ(screen_row_utf8(fresh, 10, 0, static_cast<int>(c.shown.size()) + 1), c.shown + " ");
  }
}

TEST_F(ConsoleTest, GraphicsWritesOnlyThroughThePlanes) {
  const uint16_t others[] = {0x0000, 0xA000, 0xA200, 0xA801, 0xE000, 0xFFFF};
  for (uint16_t seg : others) m.plane_write(seg, 100, 0xFF);
  m.plane_write(kPlaneBlue, kPlaneBytes, 0xFF);  // one past the end
  m.plane_write(kPlaneRed, -1, 0xFF);
  for (const auto& plane : m.graphics.planes)
    for (uint8_t b : plane) ASSERT_EQ(b, 0);
  m.plane_write(kPlaneGreen, 81, 0x80);  // row 1, x = 8
  EXPECT_EQ(m.plane_read(kPlaneGreen, 81), 0x80);
  EXPECT_EQ(m.plane_read(kPlaneBlue, 81), 0);
}

TEST_F(ConsoleTest, GraphicsDotAndViewUseColourBits) {
  m.graphics_dot(9, 2, 5);  // blue and green
  EXPECT_EQ(m.plane_read(kPlaneBlue, 2 * 80 + 1), 0x40);
  EXPECT_EQ(m.plane_read(kPlaneRed, 2 * 80 + 1), 0);
  EXPECT_EQ(m.plane_read(kPlaneGreen, 2 * 80 + 1), 0x40);
  m.graphics_view(0, 10, 15, 12, 2, 4);
  EXPECT_EQ(m.plane_read(kPlaneGreen, 10 * 80), 0xFF);  // border
  EXPECT_EQ(m.plane_read(kPlaneRed, 11 * 80), 0x7F);    // inside, left column is border
  EXPECT_EQ(m.plane_read(kPlaneGreen, 11 * 80), 0x80);
  m.graphics_dot(700, 2, 7);  // off the screen: nothing
}

}  // namespace
}  // namespace pk

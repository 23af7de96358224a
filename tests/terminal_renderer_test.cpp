#include <gtest/gtest.h>

#include <random>

#include "core/editor.h"
#include "editor/whole_editor.h"
#include "hosts/common/screen_dump.h"
#include "hosts/terminal/frame.h"
#include "hosts/terminal/renderer.h"
#include "platform/machine.h"
#include "platform/sjis.h"
#include "platform/text_code.h"
#include "colour_support.h"
#include "rig.h"
#include "terminal_output_check.h"
#include "terminal_support.h"
#include "tools/layout_view.h"

namespace pk::test {
namespace {

using term::ColourDepth;

// A machine drawn through the painter and the renderer into a fake terminal.
struct Screen {
  explicit Screen(bool unsure_wide = false, ColourDepth depth = ColourDepth::Indexed256,
                  term::UnsureWidth told = term::UnsureWidth::Unknown)
      : renderer(depth), tty(unsure_wide) {
    renderer.set_unsure_width(told);
  }
  size_t draw() {
    const term::RowMask rows = painter.paint(m, frame);
    last.clear();
    renderer.render(frame, term::FramePainter::cursor(m), last, &rows);
    tty.feed(last);
    return last.size();
  }
  void print_at(int row, int col, const std::string& utf8) {
    m.move_cursor(row, col);
    m.print_text(sjis(utf8));
  }

  Machine m;
  term::FramePainter painter;
  term::Renderer renderer;
  FakeTerminal tty;
  term::TermFrame frame{};
  std::string last;
};

void expect_rows_match_machine(const Screen& s) {
  for (int r = 0; r < kScreenRows; ++r)
    EXPECT_EQ(s.tty.row_text(r), screen_row_utf8(s.m, r)) << "row " << r;
}

TEST(TerminalRenderer, FullRepaintShowsEveryCellAtItsColumn) {
  Screen s;
  s.print_at(0, 0, "Help  Free");
  s.print_at(3, 10, "大きな道ﾃｽﾄ");
  s.m.print_text("\x1b[7m");
  s.print_at(22, 72, "終　了");
  s.m.print_text("\x1b[0m");
  s.m.move_cursor(10, 4);
  s.m.print_text("\x86\xa2\x86\xa4X");  // ruled-line codes: two one-cell glyphs each
  s.m.print_text("\x1b[>5h");
  s.draw();
  expect_rows_match_machine(s);
  EXPECT_EQ(s.tty.row_text(10, 4, 5), "──│ X");
  EXPECT_EQ(s.tty.at(22, 72).bg, "5;231");  // reverse white
  EXPECT_EQ(s.tty.at(22, 71).bg, "5;16");   // palette entry 0 behind text
  EXPECT_FALSE(s.tty.cursor_visible());
}

// A repaint (after a resize) clears in the terminal's own colours: in a
// terminal larger than the screen the cells beyond it keep its background,
// not the reversed arrow's of cell (0, 0) nor the palette's.
TEST(TerminalRenderer, AFullRepaintLeavesTheTerminalsBackgroundBeyondTheScreen) {
  Rig rig;
  rig.start();
  Screen first, again;
  for (Screen* s : {&first, &again}) {
    s->m.text = rig.machine().text;
    s->m.graphics = rig.machine().graphics;
    s->draw();
  }
  again.renderer.invalidate();
  again.draw();
  EXPECT_EQ(again.tty.cleared_background(), "");
  EXPECT_EQ(again.tty.at(0, 0).ch, "↑");
  for (int row = 0; row < kScreenRows; ++row)
    for (int col = 0; col < kScreenCols; ++col)
      EXPECT_TRUE(again.tty.at(row, col).looks_like(first.tty.at(row, col)))
          << "row " << row << " col " << col;
}

// A terminal without bce (GNU screen) erases in its own colours: the first
// frame writes blanks there instead, and every cell shows the sheet's
// background as in a terminal with it, which keeps the shorter erase.
TEST(TerminalRenderer, EveryCellShowsTheSheetsBackgroundWithOrWithoutBackgroundErase) {
  Rig rig;
  write_colours(rig, 2, 1, 3, kPlaneBlue);
  rig.start();
  Screen with_bce(false, ColourDepth::Truecolor);
  with_bce.m.text = rig.machine().text;
  with_bce.m.graphics = rig.machine().graphics;
  with_bce.draw();
  EXPECT_NE(with_bce.last.find("\x1b[80X"), std::string::npos) << "bce: rows are erased";
  Screen without(false, ColourDepth::Truecolor);
  without.tty.set_background_erase(false);
  without.renderer.set_background_erase(false);
  without.m.text = rig.machine().text;
  without.m.graphics = rig.machine().graphics;
  without.draw();
  EXPECT_EQ(without.last.find("\x1b[80X"), std::string::npos);
  int default_cells = 0;
  for (int row = 0; row < kScreenRows; ++row)
    for (int col = 0; col < kScreenCols; ++col) {
      EXPECT_TRUE(without.tty.at(row, col).looks_like(with_bce.tty.at(row, col)))
          << "row " << row << " col " << col << ": '" << without.tty.at(row, col).ch << "' on '"
          << without.tty.at(row, col).bg << "'";
      default_cells += without.tty.at(row, col).bg.empty();
    }
  EXPECT_EQ(default_cells, 0) << "cells in the terminal's own background";
}

// NO_COLOR: the terminal's own colours everywhere, no colour sent at all,
// and each cell the machine shows reversed (the status bar's Help and
// Free, a chosen menu entry) in reverse video, so no state is lost; the
// graphics still show as dots.
TEST(TerminalRenderer, InTheTerminalsOwnColoursAHighlightIsReverseVideo) {
  Rig rig;
  write_colours(rig, 2, 1, 3, kPlaneBlue);
  rig.start();
  rig.click(20, 12);  // 大きな道: its label reversed, the direction box shown
  Screen s(false, ColourDepth::TerminalColours);
  s.painter.set_terminal_colours(true);
  s.m.text = rig.machine().text;
  s.m.graphics = rig.machine().graphics;
  s.draw();
  for (const char* colour : {"38;", "48;"})
    EXPECT_EQ(s.last.find(colour), std::string::npos) << colour;
  int reversed = 0, dots = 0;
  for (int row = 0; row < kScreenRows; ++row)
    for (int col = 0; col < kScreenCols; ++col) {
      const ShownCell& cell = s.tty.at(row, col);
      const uint16_t attr = s.m.text_attr(row * kScreenCols + col);
      EXPECT_EQ(cell.reverse, (attr & 0x05) == 0x05) << "row " << row << " col " << col;
      EXPECT_EQ(cell.bg, "") << "row " << row << " col " << col;
      EXPECT_EQ(cell.blink, (attr & 0x03) == 0x03) << "row " << row << " col " << col;
      reversed += cell.reverse;
      dots += cell.ch.size() == 3 && static_cast<unsigned char>(cell.ch[0]) == 0xE2 &&
              (static_cast<unsigned char>(cell.ch[1]) & 0xFC) == 0xA0;
    }
  EXPECT_GT(reversed, 10) << "no highlight shown";
  EXPECT_GT(dots, 0) << "no graphics shown";
  EXPECT_NE(s.tty.row_text(20).find("大きな道"), std::string::npos) << s.tty.row_text(20);
}

TEST(TerminalRenderer, UnchangedFrameSendsNothingAndOneCellSendsLittle) {
  Screen s;
  s.m.print_text("\x1b[>5h");
  s.print_at(5, 5, "abc");
  s.draw();
  EXPECT_EQ(s.draw(), 0u);
  s.print_at(20, 40, "Z");
  const size_t bytes = s.draw();
  EXPECT_GT(bytes, 0u);
  EXPECT_LE(bytes, 12u);  // a move and the byte
  EXPECT_EQ(s.tty.at(20, 40).ch, "Z");
  expect_rows_match_machine(s);
}

TEST(TerminalRenderer, OverwritingHalfAWideGlyphRedrawsTheRow) {
  struct Case {
    const char* before;
    int col;
    const char* after;
  };
  const Case cases[] = {
      {"漢字かな", 1, "x"},   // into the right half of 漢
      {"漢字かな", 2, "yz"},  // the left half of 字
      {"abcdef", 1, "漢"},    // narrow into wide
      {"漢字かな", 1, "ｱ漢"},
  };
  for (const Case& c : cases) {
    Screen s;
    s.print_at(7, 0, c.before);
    s.draw();
    s.m.move_cursor(7, c.col);
    s.m.print_text(sjis(c.after));
    s.draw();
    Screen fresh;
    fresh.m.text = s.m.text;
    fresh.draw();
    EXPECT_EQ(s.tty.row_text(7), fresh.tty.row_text(7)) << c.before << " / " << c.after;
  }
}

// Every ruled-line code and graphic-mode line piece, as a terminal that
// draws line pieces one cell wide shows it, and as one that draws them two
// cells wide does: there each two-cell piece is one glyph, and only the
// one-cell pieces, which have no room for such a glyph, fall back to ASCII.
TEST(TerminalRenderer, LineGlyphsFillTheirCells) {
  struct Case {
    const char* bytes;
    const char* narrow;
    const char* wide;
  };
  const Case cases[] = {
      {"\x86\xa2", "──", "─"},
      {"\x86\xa3", "━━", "━"},
      {"\x86\xa4", "│ ", "│"},
      {"\x86\xae", "┌─", "┌"},
      {"\x86\xb2", "┐ ", "┐"},
      {"\x86\xb6", "└─", "└"},
      {"\x86\xba", "┘ ", "┘"},
      {"\x86\xbe", "├─", "├"},
      {"\x86\xc6", "┤ ", "┤"},
      {"\x86\xce", "┬─", "┬"},
      {"\x86\xd6", "┴─", "┴"},
      {"\x86\xde", "┼─", "┼"},
      {"\x1b)3\x95\x96\x9c\x9d\x9e\x9f\x1b)0", "─│┌┐└┘", "-|++++"},
  };
  for (const bool wide : {false, true}) {
    for (const Case& c : cases) {
      Screen s(wide, ColourDepth::Indexed256,
               wide ? term::UnsureWidth::Wide : term::UnsureWidth::Narrow);
      s.m.move_cursor(9, 20);
      s.m.print_text(std::string(c.bytes) + "X");
      s.draw();
      const std::string shown = s.tty.row_text(9, 20, 7);
      const char* expected = wide ? c.wide : c.narrow;
      EXPECT_EQ(shown.substr(0, shown.find('X')), expected) << expected;
      EXPECT_EQ(s.tty.at(9, 20 + (c.bytes[0] == '\x1b' ? 6 : 2)).ch, "X") << expected;
    }
  }
}

// The cut box's frame, redrawn in pieces as the tools change it, stays
// whole in a terminal that draws line pieces two cells wide.
TEST(TerminalRenderer, TwoCellLinePiecesChangeInPlaceInAWideTerminal) {
  Screen s(true, ColourDepth::Indexed256, term::UnsureWidth::Wide);
  s.m.move_cursor(17, 10);
  s.m.print_text(
      "\x86\xae\x86\xa2\x86\xa2\x86\xb2"
      "ab");
  s.draw();
  EXPECT_EQ(s.tty.row_text(17, 10, 10), "┌──┐ab");
  s.m.move_cursor(17, 12);
  s.m.print_text("\x86\xce");  // one piece becomes a junction
  s.m.set_text_code(17 * 80 + 19, 'c');
  s.draw();
  EXPECT_EQ(s.tty.row_text(17, 10, 10), "┌┬─┐ac");
  s.m.set_text_code(17 * 80 + 15, 'Z');  // a half-width character over a piece's second cell
  s.draw();
  EXPECT_EQ(s.tty.row_text(17, 10, 10), "┌┬?Z┐ac");
  Screen fresh(true, ColourDepth::Indexed256, term::UnsureWidth::Wide);
  fresh.m.text = s.m.text;
  fresh.draw();
  EXPECT_EQ(s.tty.row_text(17), fresh.tty.row_text(17));
}

TEST(TerminalRenderer, LoneHalvesShowPlaceholdersWithoutShiftingTheRow) {
  Screen s;
  const CellPair kan = sjis_to_text_code(0x8A, 0xBF);  // 漢
  s.m.set_text_code(2 * 80 + 3, kan.left);             // left half, no right half
  s.m.set_text_code(2 * 80 + 4, 'A');
  s.m.set_text_code(2 * 80 + 6, kan.right);  // right half alone
  s.m.set_text_code(2 * 80 + 7, 'B');
  s.draw();
  EXPECT_EQ(s.tty.row_text(2, 3, 5), "?A ?B");
}

// A full-width palette entry from a damaged info file holds bytes that are
// no Shift_JIS character: its two cells show placeholders, never bytes the
// terminal would act on, and the rest of the row keeps its columns.
TEST(TerminalRenderer, APairOfNoCharacterShowsPlaceholdersAndSendsNoControl) {
  struct Case {
    const char* what;
    uint8_t lead, trail;
    const char* shown;
  };
  const Case cases[] = {
      {"two letters", 'A', 'B', "??"},
      {"two brackets", '[', '[', "??"},
      {"a kanji still draws", 0x8A, 0xBF, "漢"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool wide : {false, true}) {
      Screen s(wide);
      const CellPair pair = sjis_to_text_code(c.lead, c.trail);
      s.m.set_text_code(5 * 80 + 10, 'X');
      s.m.set_text_code(5 * 80 + 11, pair.left);
      s.m.set_text_code(5 * 80 + 12, pair.right);
      s.m.set_text_code(5 * 80 + 13, 'Y');
      s.draw();
      EXPECT_EQ(stray_control_in(s.last), "");
      EXPECT_EQ(s.tty.row_text(5, 10, 1), "X");
      EXPECT_EQ(s.tty.row_text(5, 13, 1), "Y") << "the row keeps its columns";
      const std::string middle = s.tty.row_text(5, 11, 2);
      EXPECT_EQ(middle, c.shown);
    }
  }
}

TEST(TerminalRenderer, ALoneHalfOfAFullWidthSpaceIsBlank) {
  Screen s;
  const CellPair space = sjis_to_text_code(0x81, 0x40);  // 　
  s.m.set_text_code(24 * 80 + 76, 'A');
  s.m.set_text_code(24 * 80 + 77, space.right);
  s.m.set_text_code(24 * 80 + 78, space.left);
  s.m.set_text_code(24 * 80 + 79, 'B');
  s.draw();
  EXPECT_EQ(s.tty.row_text(24, 76, 4), "A  B");
}

TEST(TerminalRenderer, GlyphsOfUnsureWidthKeepTheRestOfTheRowInPlace) {
  using term::UnsureWidth;
  for (auto [wide, told] :
       {std::pair{false, UnsureWidth::Unknown}, std::pair{true, UnsureWidth::Unknown},
        std::pair{false, UnsureWidth::Narrow}, std::pair{true, UnsureWidth::Wide}}) {
    Screen s(wide, ColourDepth::Indexed256, told);
    s.print_at(4, 0, "↑↓○Xabc");
    s.draw();
    EXPECT_EQ(s.tty.at(4, 6).ch, "X") << wide;
    EXPECT_EQ(s.tty.row_text(4, 7, 3), "abc") << wide;
    s.print_at(4, 2, "→");  // changed alone: still in its two cells
    s.draw();
    EXPECT_EQ(s.tty.at(4, 2).ch, "→");
    EXPECT_EQ(s.tty.at(4, 6).ch, "X") << wide;
    s.m.move_cursor(5, 10);
    s.m.print_text("\x1b)3\x95\x96\x9cY\x1b)0");  // one-cell line pieces
    s.draw();
    EXPECT_EQ(s.tty.at(5, 13).ch, "Y") << wide;
    // A terminal that draws line pieces two cells wide without saying so
    // cannot show them in one cell; everything after them still stays put.
    if (!(wide && told == UnsureWidth::Unknown)) {
      EXPECT_EQ(s.tty.row_text(5, 10, 3), told == UnsureWidth::Wide ? "-|+" : "─│┌") << wide;
    }
  }
}

// A range highlight that ends on the left half of ○ (a character some
// terminals draw one cell wide): the blank after the glyph is the right
// half, and keeps the right half's colours.
TEST(TerminalRenderer, AHighlightEndingOnALeftHalfStopsThere) {
  using term::UnsureWidth;
  for (const UnsureWidth told : {UnsureWidth::Narrow, UnsureWidth::Unknown}) {
    SCOPED_TRACE(static_cast<int>(told));
    Screen s(false, ColourDepth::Truecolor, told);
    s.print_at(4, 10, "○○X");
    for (int col = 8; col <= 10; ++col) s.m.set_text_attr(4 * 80 + col, 0xE5);
    s.draw();
    EXPECT_EQ(s.tty.at(4, 10).ch, "○");
    EXPECT_EQ(s.tty.at(4, 10).bg, "2;255;255;255");
    EXPECT_EQ(s.tty.at(4, 11).bg, "2;0;0;0");
    EXPECT_EQ(s.tty.at(4, 12).bg, "2;0;0;0");
    // The highlight taken back from the right half alone is seen too.
    s.m.set_text_attr(4 * 80 + 11, 0xE5);
    s.draw();
    EXPECT_EQ(s.tty.at(4, 11).bg, "2;255;255;255");
    EXPECT_EQ(s.tty.at(4, 12).bg, "2;0;0;0");
  }
}

TEST(TerminalRenderer, BlankCellsShowTheGraphicsAsBraille) {
  Screen s;
  s.m.graphics_show();
  s.m.set_palette(0, {0, 0, 8});  // a blue background
  // Cell (1, 2): its top-left 4 x 4 pixels and bottom-right in red (colour 2).
  for (int y = 16; y < 20; ++y) s.m.plane_write(kPlaneRed, y * 80 + 2, 0xF0);
  for (int y = 28; y < 32; ++y) s.m.plane_write(kPlaneRed, y * 80 + 2, 0x0F);
  s.m.plane_write(kPlaneRed, 16 * 80 + 3, 0xFF);  // cell (1, 3), under a character
  s.print_at(1, 3, "A");
  s.draw();
  EXPECT_EQ(s.tty.at(1, 2).ch, "\u2881");  // dots 1 and 8
  EXPECT_EQ(s.tty.at(1, 2).fg, "5;88");    // red of the palette (level 7)
  EXPECT_EQ(s.tty.at(1, 2).bg, "5;18");
  EXPECT_EQ(s.tty.at(1, 3).ch, "A");
  EXPECT_EQ(s.tty.at(1, 4).ch, " ");
  s.m.graphics_hide();
  s.draw();
  EXPECT_EQ(s.tty.at(1, 2).ch, " ");
}

TEST(TerminalRenderer, AttributesShowAsThePc98ShowsThem) {
  Screen s(false, ColourDepth::Truecolor);
  const int cell = 6 * 80 + 10;
  struct Case {
    uint16_t attr;
    const char* ch;
    const char* fg;
    const char* bg;
    bool blink;
  };
  const Case cases[] = {
      {0xE1, "Q", "2;255;255;255", "2;0;0;0", false},  // normal white
      {0xE5, "Q", "2;0;0;0", "2;255;255;255", false},  // reverse
      {0x45, "Q", "2;0;0;0", "2;255;0;0", false},      // reverse red
      {0xA3, "Q", "2;0;255;255", "2;0;0;0", true},     // blinking cyan
      {0x81, "Q", "2;0;255;0", "2;0;0;0", false},      // bit 7 alone: green
      {0x21, "Q", "2;0;0;255", "2;0;0;0", false},      // bit 5 alone: blue
      {0xE0, " ", "2;255;255;255", "2;0;0;0", false},  // hidden
  };
  for (const Case& c : cases) {
    s.m.set_text_code(cell, 'Q');
    s.m.set_text_attr(cell, c.attr);
    s.draw();
    EXPECT_EQ(s.tty.at(6, 10).ch, c.ch) << std::hex << c.attr;
    EXPECT_EQ(s.tty.at(6, 10).bg, c.bg) << std::hex << c.attr;
    if (c.ch[0] != ' ') {
      EXPECT_EQ(s.tty.at(6, 10).fg, c.fg) << std::hex << c.attr;
    }
    EXPECT_EQ(s.tty.at(6, 10).blink, c.blink) << std::hex << c.attr;
  }
}

TEST(TerminalRenderer, TextCursorFollowsTheConsole) {
  Screen s;
  s.m.print_text("\x1b[>5l");
  s.print_at(18, 40, "ab");
  s.draw();
  EXPECT_TRUE(s.tty.cursor_visible());
  EXPECT_EQ(s.tty.cursor_row(), 18);
  EXPECT_EQ(s.tty.cursor_col(), 42);
  s.m.print_text("\x1b[>5h");
  s.draw();
  EXPECT_FALSE(s.tty.cursor_visible());
}

// The screen printed after the exit: every character stays in its column,
// whichever width the terminal gives the ambiguous ones, and whether or not
// that width is known.
TEST(TerminalRenderer, ThePlainScreenKeepsEveryCharacterInItsColumn) {
  Machine m;
  m.move_cursor(0, 0);
  m.print_text(sjis("○A※B　C漢D→E"));
  m.move_cursor(1, 0);
  m.print_text("\x86\xae\x86\xa2\x86\xb2X\x1b)3\x95\x1b)0Y");
  m.move_cursor(2, 76);
  m.print_text(sjis("ab○"));
  m.graphics_show();
  m.plane_write(kPlaneRed, 3 * 16 * 80 + 5, 0xFF);  // the graphics stay out of it
  term::FramePainter painter;
  term::TermFrame frame{};
  painter.paint(m, frame, false);
  using term::UnsureWidth;
  for (auto [wide, told] :
       {std::pair{false, UnsureWidth::Narrow}, std::pair{true, UnsureWidth::Wide},
        std::pair{false, UnsureWidth::Unknown}, std::pair{true, UnsureWidth::Unknown}}) {
    SCOPED_TRACE(::testing::Message() << "wide " << wide << " told " << static_cast<int>(told));
    FakeTerminal tty(wide);
    for (int r = 0; r < 4; ++r) tty.feed(term::plain_row(frame, r, told) + "\r\n");
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < kScreenCols; ++c) {
        const uint16_t code = m.text.codes[r * 80 + c];
        if (code > 0x20 && code < 0x7F) {
          EXPECT_EQ(tty.at(r, c).ch, std::string(1, static_cast<char>(code))) << r << "," << c;
        }
      }
    EXPECT_EQ(tty.at(0, 0).ch, "○");
    EXPECT_EQ(tty.at(0, 9).ch, "漢");
    EXPECT_EQ(tty.at(2, 78).ch, "○");
    EXPECT_EQ(tty.row_text(3), std::string(80, ' '));
    if (told == UnsureWidth::Wide) {
      EXPECT_EQ(tty.row_text(1, 0, 8), "┌─┐X-");
    } else if (told == UnsureWidth::Narrow) {
      EXPECT_EQ(tty.row_text(1, 0, 8), "┌───┐ X─");
    }
  }
}

TEST(TerminalRenderer, NearestOf256Colours) {
  const std::pair<uint32_t, int> cases[] = {
      {0x000000, 16}, {0xFFFFFF, 231}, {0xFF0000, 196}, {0x00FF00, 46},
      {0x0000FF, 21}, {0x444444, 238}, {0x777777, 243}, {0x000088, 18},
  };
  for (auto [colour, index] : cases)
    EXPECT_EQ(term::nearest_256(colour), index) << std::hex << colour;
}

// Random edits drawn one frame at a time must leave the terminal exactly as
// one full repaint of the final screen would.
TEST(TerminalRenderer, IncrementalFramesEqualAFullRepaint) {
  const char* pieces[] = {"a",       "Hello",    "漢字",       "ｶﾅ",       "↑",
                          "○■",      "　",       " ",          "終　了",   "\x1b[7m",
                          "\x1b[0m", "\x1b[41m", "\x1b[5;41m", "\x1b[>5l", "\x1b[>5h"};
  using term::UnsureWidth;
  for (auto [wide, told] :
       {std::pair{false, UnsureWidth::Unknown}, std::pair{false, UnsureWidth::Narrow},
        std::pair{true, UnsureWidth::Wide}}) {
    std::mt19937 rng(wide ? 7 : 11);
    Screen s(wide, ColourDepth::Indexed256, told);
    s.m.graphics_show();
    for (int step = 0; step < 400; ++step) {
      const int kind = static_cast<int>(rng() % 10);
      const int row = static_cast<int>(rng() % 25), col = static_cast<int>(rng() % 80);
      if (kind == 9) {
        // A block of rows moves by a few, as the edit window scrolls.
        const int top = static_cast<int>(rng() % 10),
                  bottom = top + 3 + static_cast<int>(rng() % 12);
        const int by = 1 + static_cast<int>(rng() % 3);
        auto& codes = s.m.text.codes;
        if (rng() % 2) {
          std::copy(codes.begin() + (top + by) * 80, codes.begin() + (bottom + 1) * 80,
                    codes.begin() + top * 80);
        } else {
          std::copy_backward(codes.begin() + top * 80, codes.begin() + (bottom + 1 - by) * 80,
                             codes.begin() + (bottom + 1) * 80);
        }
        ++s.m.text.generation;
      } else if (kind == 0) {
        s.m.plane_write(kPlaneGreen, static_cast<int>(rng() % kPlaneBytes),
                        static_cast<uint8_t>(rng()));
      } else if (kind == 1) {
        s.m.print_text("\x86\xa2\x86\xa4");
      } else if (kind == 2) {
        s.m.set_text_code(row * 80 + col, static_cast<uint16_t>(rng() & 0xFFFF));
      } else {
        s.m.move_cursor(row, col);
        const char* p = pieces[rng() % std::size(pieces)];
        s.m.print_text(p[0] == '\x1b' ? std::string(p) : sjis(p));
      }
      if (rng() % 3 == 0) s.draw();
    }
    s.draw();
    Screen fresh(wide, ColourDepth::Indexed256, told);
    fresh.m.text = s.m.text;
    fresh.m.graphics = s.m.graphics;
    fresh.m.console = s.m.console;
    fresh.draw();
    for (int r = 0; r < kScreenRows; ++r) {
      for (int c = 0; c < kScreenCols; ++c) {
        const ShownCell &a = s.tty.at(r, c), &b = fresh.tty.at(r, c);
        ASSERT_EQ(a.ch, b.ch) << "row " << r << " col " << c << " wide " << wide << " told "
                              << int(told);
        if (!a.ch.empty() && a.ch != " ") {
          ASSERT_EQ(a.fg, b.fg) << r << "," << c;
        }
        ASSERT_EQ(a.bg, b.bg) << r << "," << c;
      }
      // ASCII never moves from its column.
      for (int c = 0; c < kScreenCols; ++c) {
        const uint16_t code = s.m.text.codes[r * 80 + c];
        if (code > 0x20 && code < 0x7F && (s.m.text.attrs[r * 80 + c] & 1)) {
          ASSERT_EQ(s.tty.at(r, c).ch, std::string(1, static_cast<char>(code))) << r << "," << c;
        }
      }
    }
    EXPECT_EQ(s.tty.cursor_visible(), fresh.tty.cursor_visible());
  }
}

// A terminal kept up frame by frame with the editor's screen.
struct View {
  explicit View(ColourDepth depth) : renderer(depth) {}
  void draw(const Machine& m) {
    const term::RowMask rows = painter.paint(m, frame);
    out.clear();
    renderer.render(frame, term::FramePainter::cursor(m), out, &rows);
    tty.feed(out);
  }
  term::FramePainter painter;
  term::Renderer renderer;
  FakeTerminal tty;
  term::TermFrame frame{};
  std::string out;
};

// The edit window scrolled over the ruled grid, whichever
// plane holds it and in either colour depth: the terminal moves the rows,
// and after every step shows what one full repaint shows (the grid stays
// put while the map moves over it).
TEST(TerminalRenderer, ScrollingOverTheGridLooksLikeAFullRepaint) {
  const char* pieces[] = {"道", "家", "━", " ", "  ", "-", "+", "#", "ab"};
  for (ColourDepth depth : {ColourDepth::Truecolor, ColourDepth::Indexed256}) {
    for (uint16_t plane : {kPlaneBlue, kPlaneRed, kPlaneGreen}) {
      SCOPED_TRACE(::testing::Message() << "plane " << std::hex << plane << " depth "
                                        << static_cast<int>(depth));
      Rig rig;
      write_colours(rig, 2, 1, 3, plane);
      rig.start();
      std::mt19937 rng(plane);
      for (int line = 1; line <= kSheetLines; ++line) {
        std::string text;
        while (text.size() < 60) text += pieces[rng() % std::size(pieces)];
        rig.set_sheet_text(line, 0, text);
      }
      View view(depth);
      view.draw(rig.machine());
      const Cell down = {kScrollDownArea.row, 0}, up = {kScrollUpArea.row, 0};
      // One line a click; an arrow held moves several lines between two frames.
      for (int step = 0; step < 14; ++step) {
        const int before = rig.ed().sheet.top_line;
        rig.click(step < 7 ? down : up, Btn::Left, step == 3 || step == 10 ? 150 : 0);
        ASSERT_NE(rig.ed().sheet.top_line, before);
        view.draw(rig.machine());
        View fresh(depth);
        fresh.draw(rig.machine());
        for (int r = 0; r < kScreenRows; ++r)
          for (int c = 0; c < kScreenCols; ++c)
            ASSERT_TRUE(view.tty.at(r, c).looks_like(fresh.tty.at(r, c)))
                << "step " << step << " row " << r << " col " << c << ": '"
                << view.tty.at(r, c).ch << "' on " << view.tty.at(r, c).bg << " instead of '"
                << fresh.tty.at(r, c).ch << "' on " << fresh.tty.at(r, c).bg;
      }
      EXPECT_GE(view.renderer.stats().scrolls, 10u);
    }
  }
}

// Palette entry 0 is the colour behind every cell that is not reversed,
// blank or not, while the graphics are shown: exact in 24-bit colour, the
// nearest entry in 256. With the graphics off the screen is black.
TEST(TerminalRenderer, PaletteEntryZeroIsTheBackgroundOfEveryCell) {
  struct Case {
    ColourDepth depth;
    PaletteEntry levels;
    const char* bg;
  };
  const Case cases[] = {
      {ColourDepth::Truecolor, {7, 7, 10}, "2;119;119;170"},
      {ColourDepth::Truecolor, {15, 0, 3}, "2;0;255;51"},
      {ColourDepth::Indexed256, {0, 0, 8}, "5;18"},
      {ColourDepth::Indexed256, {15, 15, 15}, "5;231"},
  };
  for (const Case& c : cases) {
    Screen s(false, c.depth);
    s.m.graphics_show();
    s.m.set_palette(0, c.levels);
    s.print_at(5, 10, "道");
    s.print_at(6, 10, "\x1b[7mR\x1b[0m");
    s.draw();
    EXPECT_EQ(s.tty.at(5, 9).bg, c.bg) << "a blank cell";
    EXPECT_EQ(s.tty.at(5, 10).bg, c.bg) << "behind text";
    EXPECT_EQ(s.tty.at(6, 10).fg, c.bg) << "a reverse cell's glyph";
    s.m.graphics_hide();
    s.draw();
    EXPECT_EQ(s.tty.at(5, 9).bg, c.depth == ColourDepth::Truecolor ? "2;0;0;0" : "5;16");
  }
}

// The layout view's image in a terminal: a field of colour 7 in a frame of
// colour 0, one dark dot pair per drawn cell. A cell takes the colour that
// leaves the fewest dots lit as its background, so the drawn cells show as
// dark dots on the light field, and the frame and the field's edge as dots
// where the cell is mostly the dark background.
TEST(TerminalRenderer, LayoutImageShowsItsDotsWhereTheyBelong) {
  Screen s(false, ColourDepth::Truecolor);
  WholeEditor ed(s.m);
  for (int col = 0; col < 80; ++col) ed.sheet.at(30, col) = '=';  // a road across line 30
  const char* house[] = {"+--------+", "|        |", "|        |", "+--------+"};
  for (int line = 0; line < 4; ++line)
    for (int col = 0; col < 10; ++col)
      ed.sheet.at(1 + line, col) = static_cast<uint8_t>(house[line][col]);
  s.m.graphics_show();
  s.m.set_palette(0, {7, 7, 10});
  draw_layout_image(ed);
  s.draw();
  // Rows 3 to 10, columns 67 to 77: the house fills the top left (its first
  // three columns fall into a cell that is mostly outside the frame), the
  // road crosses row 6.
  const char* const picture[] = {
      "⢸⠿⠉⠉⠉⠉⠉⠉⠉⠉⢹",  //
      "⢸         ⢸",  //
      "⢸         ⢸",  //
      "⢸⣀⣀⣀⣀⣀⣀⣀⣀⣀⣸",  //
      "⢸         ⢸",  //
      "⢸         ⢸",  //
      "⢸         ⢸",  //
      "⠘⠛⠛⠛⠛⠛⠛⠛⠛⠛⠛",  //
  };
  for (int row = 3; row <= 10; ++row)
    EXPECT_EQ(s.tty.row_text(row, 67, 11), picture[row - 3]) << "row " << row;
  const std::string field = "2;119;119;119", background = "2;119;119;170";
  EXPECT_EQ(s.tty.at(6, 70).bg, field);
  EXPECT_EQ(s.tty.at(6, 70).fg, background) << "the road's dots";
  EXPECT_EQ(s.tty.at(5, 70).bg, field) << "the empty field";
  EXPECT_EQ(s.tty.at(5, 67).fg, field) << "the field's edge as dots";
  EXPECT_EQ(s.tty.at(5, 67).bg, background);
  EXPECT_EQ(s.tty.at(5, 66).bg, background) << "outside the frame";

  // An empty sheet: the plain field in its frame, no dots inside.
  ed.sheet.edit_data.fill(kBlankCell);
  draw_layout_image(ed);
  s.draw();
  EXPECT_EQ(s.tty.row_text(3, 67, 11), "⢸⠉⠉⠉⠉⠉⠉⠉⠉⠉⢹");
  EXPECT_EQ(s.tty.row_text(6, 67, 11), "⢸         ⢸");
}

}  // namespace
}  // namespace pk::test

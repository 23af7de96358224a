// What the save writes: the map file byte for byte, the blank-sheet rule,
// and what a saved sheet looks like when it is loaded back.
#include <gtest/gtest.h>

#include <functional>

#include "text_file_support.h"

namespace pk::test {
namespace {

// The right half of a pair is the left half's code with 0x8000 added, which is how the cases below
// tell the halves apart.
constexpr TextCode kA = 0x2204, kARight = 0xA204;  // あ, Shift_JIS 82 A0

struct SaveCase {
  const char* name;
  // Writes straight into the cells of a fresh sheet, so a case can set up halves and edge columns
  // that typing might not produce.
  std::function<void(Sheet&)> draw;
  std::string expected;
};

std::string blank_lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += blank_map_line();
  return s;
}

TEST(MapFileSave, WritesEachLineAs78BytesAndCrLfUpToTheLastCharacter) {
  // Sizes follow from 80 bytes a line plus one for the end mark: 57 lines give 57 * 80 + 1 =
  // 4,561.
  const SaveCase cases[] = {
      {"a character on line 57 gives 4,561 bytes", [](Sheet& s) { s.at(57, 0) = 'x'; },
       blank_lines(56) + map_line("x") + "\x1a"},
      {"blank lines between are written, after are not",
       [](Sheet& s) {
         s.at(1, 0) = 'a';
         s.at(3, 5) = 'b';
       },
       map_line("a") + blank_map_line() + map_line("     b") + "\x1a"},
      {"columns 78 and 79 are never written",
       [](Sheet& s) {
         s.at(1, 0) = 'a';
         s.at(1, 78) = 'y';
         s.at(1, 79) = 'z';
         s.at(2, 78) = 'q';
       },
       map_line("a") + "\x1a"},
      {"JIS row 0x40 (low byte 0x20) is not blank",
       [](Sheet& s) {
         // 0x20 is also the code of a blank, so a test of the low byte alone would take this
         // character for one and lose the line.
         s.at(2, 0) = 0x2120;
         s.at(2, 1) = 0xA120;
       },
       blank_map_line() + map_line("\x90\x9f") + "\x1a"},
      {"a left half in column 77 is written as a blank",
       [](Sheet& s) {
         s.at(1, 76) = 'a';
         // The pair straddles the cut after column 77. Writing its first byte alone would leave a
         // lead byte that swallows the CR when read back.
         s.at(1, 77) = kA;
         s.at(1, 78) = kARight;
       },
       map_line(std::string(76, ' ') + "a ") + "\x1a"},
      {"a right half without its left half is written as a blank",
       [](Sheet& s) {
         s.at(1, 0) = 'a';
         s.at(1, 1) = kARight;
         s.at(1, 2) = 'b';
       },
       map_line("a b") + "\x1a"},
      {"a left half whose right half was typed over is written as a blank",
       [](Sheet& s) {
         s.at(1, 0) = kA;
         s.at(1, 1) = 'b';
         s.at(1, 2) = kA;
         // Column 2 is followed by a left half and becomes a blank, while columns 3 and 4 match
         // and are written: blank, b, blank, 82 A0.
         s.at(1, 3) = kA;  // another left half, not the right one
         s.at(1, 4) = kARight;
       },
       map_line(" b \x82\xa0") + "\x1a"},
      {"full-width and box characters as two Shift_JIS bytes",
       [](Sheet& s) {
         const CellPair box = sjis_to_text_code(0x86, 0xA2);
         s.at(1, 0) = kA;
         s.at(1, 1) = kARight;
         s.at(1, 2) = 'c';
         s.at(1, 3) = box.left;
         s.at(1, 4) = box.right;
       },
       map_line("\x82\xa0"
                "c\x86\xa2") +
           "\x1a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // save_as types a name straight away, which works only while none is known, so each case needs
    // its own Rig.
    Rig rig;
    rig.start();
    c.draw(rig.ed().sheet);
    save_as(rig, "t.txt");
    const std::string file = Rig::read_file(rig.data_path("t.txt"));
    EXPECT_EQ(file.size(), c.expected.size());
    EXPECT_EQ(file, c.expected);
  }
}

TEST(MapFileSave, LeavesTheSheetAndWindowAsTheyWereAndOffersTheNameNextTime) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(20, 3, "road");
  rig.click(18, 0);  // scroll down twice
  rig.click(18, 0);
  ASSERT_EQ(rig.ed().sheet.top_line, 3);
  save_as(rig, "m.txt");
  EXPECT_EQ(rig.ed().sheet.top_line, 3);
  EXPECT_EQ(rig.sheet_text(20, 3, 4), "road");
  EXPECT_EQ(rig.screen_text(18, 12, 66), std::string(66, ' '));
  EXPECT_EQ(rig.screen_text(22, 64, 6), "セーブ");
  EXPECT_EQ(rig.screen_attr(22, 64), kAttrNormal);

  // The saved sheet is the new reference: a load asks nothing.
  click_load(rig);
  // An edited sheet would bring up the discard question here instead of the name entry.
  EXPECT_EQ(rig.screen_text(18, 12, 26), "ファイル名を入力して下さい");
  rig.type("\r");

  click_save(rig);
  EXPECT_EQ(rig.screen_text(18, 12, 20), "保存ファイル名 m.txt");
  EXPECT_EQ(rig.screen_text(24, 19, 35), "Ｏｋ：左クリック 　変更：右クリック");
}

TEST(MapFileSave, ShowsTheReverseLabelWhileItRuns) {
  Rig rig;
  rig.start();
  click_save(rig);
  EXPECT_EQ(rig.screen_attr(22, 64), kAttrReverse);
  EXPECT_EQ(rig.screen_text(24, 19, 38), "リターンキーのみでキャンセルできます．");
  // Return alone leaves the name entry. The sheet is still blank here, so the entry comes before
  // the blank-sheet check.
  rig.type("\r");
  EXPECT_EQ(rig.screen_attr(22, 64), kAttrNormal);
  EXPECT_EQ(rig.ed().files.save_cancelled, 0xFF);
  EXPECT_EQ(rig.screen_text(24, 19, 38), std::string(38, ' '));
}

struct BlankCase {
  const char* name;
  bool edge_characters;  // characters in columns 78-79 only
  bool existing;
};

TEST(MapFileSave, ABlankSheetIsNotSavedAndTouchesNoFile) {
  const BlankCase cases[] = {
      {"empty sheet, no file", false, false},
      {"empty sheet, existing file", false, true},
      {"columns 78-79 only, existing file", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    if (c.existing) Rig::write_file(rig.data_path("t.txt"), "keep me\x1a");
    if (c.edge_characters) {
      rig.ed().sheet.at(4, 78) = 'x';
      rig.ed().sheet.at(4, 79) = 'y';
    }
    // Spelled out instead of calling save_as, because the message must be read before the
    // acknowledging click clears it.
    click_save(rig);
    rig.type("t.txt\r");
    EXPECT_EQ(prompt_line(rig), "未編集の為，保存しません．        マウスをクリックして下さい");
    acknowledge(rig);
    EXPECT_EQ(Rig::file_exists(rig.data_path("t.txt")), c.existing);
    if (c.existing) {
      EXPECT_EQ(Rig::read_file(rig.data_path("t.txt")), "keep me\x1a");
    }
    EXPECT_FALSE(Rig::file_exists(rig.data_path("t.txt.$$$")));
    // Nothing was saved, so no name is offered next time.
    click_save(rig);
    EXPECT_EQ(rig.screen_text(18, 12, 26), "ファイル名を入力して下さい");
    rig.type("\r");
  }
}

// Every double-byte code the sheet can hold passes the load and the save
// unchanged, the PC-98 ruled-line codes included.
TEST(MapFileRoundTrip, DoubleByteCodesComeBackByteForByte) {
  std::vector<std::string> chars;
  for (int lead = 0x81; lead <= 0xEF; ++lead) {
    // 0xA0 to 0xDF are not lead bytes in Shift_JIS; half-width kana lie there, one byte each.
    if (lead >= 0xA0 && lead < 0xE0) continue;
    // The ends of the trail range, both sides of the gap at 0x7F, both sides of the step between
    // odd and even JIS rows (0x9E, 0x9F), and 0x5C, which is also the backslash.
    for (int trail : {0x40, 0x5C, 0x7E, 0x80, 0x9E, 0x9F, 0xFC})
      chars.push_back({static_cast<char>(lead), static_cast<char>(trail)});
  }
  for (int trail = 0xA2; trail <= 0xDE; ++trail)
    chars.push_back({'\x86', static_cast<char>(trail)});
  std::string file;
  std::string line;
  for (const auto& ch : chars) {
    line += ch;
    // 78 is even, so no pair is split between two lines.
    if (line.size() == 78) {
      file += line + "\r\n";
      line.clear();
    }
  }
  // The 47 leads with 7 trails and the 61 ruled-line codes make 390 characters, exactly ten lines
  // of 39, so nothing is left over now. An unguarded call would add a blank last line, which the
  // save drops, and the comparison would fail.
  if (!line.empty()) file += map_line(line);
  file += "\x1a";
  // 57 full lines and the end mark; a longer file would not fit on the sheet and could not come
  // back whole.
  ASSERT_LE(file.size(), 4561u);

  Rig rig;
  rig.start();
  Rig::write_file(rig.data_path("in.txt"), file);
  load_named(rig, "in.txt");
  click_save(rig);
  // The load made in.txt the current name. Saving under another name ensures the bytes compared
  // were written by the save.
  rig.click(18, 30, Btn::Right);  // change the name
  rig.type("out.txt\r");
  acknowledge(rig);
  EXPECT_EQ(Rig::read_file(rig.data_path("out.txt")), file);
}

TEST(MapFileRoundTrip, ColumnsZeroTo77ComeBackAnd78To79Blank) {
  Rig rig;
  rig.start();
  // Every seventh line is filled and those between stay blank. The characters run from ! to z,
  // never a blank, and shift with line and column so that a misplaced cell shows.
  for (int line = 1; line <= kSheetLines; line += 7)
    for (int col = 0; col < kSheetCols; ++col)
      rig.ed().sheet.at(line, col) = static_cast<TextCode>('!' + (col + line) % 90);
  // A copy, since the load below overwrites the sheet.
  const Sheet before = rig.ed().sheet;
  save_as(rig, "m.txt");
  rig.ed().sheet.at(2, 2) = 'z';
  click_load(rig);
  rig.click(18, 30);  // Ok: discard
  rig.type("m.txt\r");
  acknowledge(rig);
  for (int line = 1; line <= kSheetLines; ++line)
    for (int col = 0; col < kSheetCols; ++col)
      ASSERT_EQ(rig.sheet_code(line, col), col < 78 ? before.at(line, col) : kBlankCell)
          << "line " << line << " col " << col;
}

}  // namespace
}  // namespace pk::test

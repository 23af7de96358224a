// The filer as the load opens it: a name with '*' lists the matching files
// in a box, the cursor keys move the bar, Return takes a file and ESC goes
// back to the name entry.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

constexpr int kListRow = 4, kListCol = 21, kEntryCols = 37;

class FilerTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.start(); }

  // One file in the data directory whose content is its own name on line 1.
  void make_file(const std::string& name) {
    Rig::write_file(rig.data_path(name), map_line(name) + "\x1a");
  }
  // ロード with the pattern typed; the filer is then waiting for keys.
  void open_filer(const std::string& pattern) {
    click_load(rig);
    rig.type(pattern + "\r");
  }
  std::string entry(int row) const { return rig.screen_text(row, kListCol, kEntryCols); }
  std::string entry_name(int row) const { return rig.screen_text(row, kListCol, 12); }
  bool bar_on(int row) const { return rig.screen_attr(row, kListCol) == kAttrReverse; }
  // The row the bar stands on, or -1.
  int bar_row() const {
    for (int row = kListRow; row < kListRow + 10; ++row)
      if (bar_on(row)) return row;
    return -1;
  }
  void keys(KeyBit k, int n) {
    for (int i = 0; i < n; ++i) rig.key(k, 40);
  }
  // Return on the entry under the bar, then the load's closing message.
  void take() {
    rig.key(kKeyReturn, 40);
    EXPECT_NE(prompt_line(rig).find("読み込み終了"), std::string::npos) << rig.screen();
    acknowledge(rig);
  }
  std::string loaded_line1() const { return rig.sheet_text(1, 0, 30); }

  Rig rig;
};

std::string padded(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

TEST_F(FilerTest, OneFileTheBarStaysAndReturnTakesIt) {
  make_file("map.txt");
  make_file("notes.doc");
  open_filer("*.txt");
  EXPECT_EQ(rig.screen_text(18, 9, 44), "ファイル選択：↑，↓キー　決定：リターンキー");
  EXPECT_EQ(rig.screen_text(3, 19, 3), "┌──");
  EXPECT_EQ(rig.screen_text(14, 58, 3), "──┘");
  EXPECT_EQ(entry_name(kListRow), "map     .txt");
  EXPECT_EQ(entry(kListRow + 1), std::string(kEntryCols, ' '));
  EXPECT_TRUE(bar_on(kListRow));
  keys(kKeyDown, 1);
  keys(kKeyUp, 1);
  EXPECT_EQ(bar_row(), kListRow);
  EXPECT_EQ(entry_name(kListRow), "map     .txt");
  take();
  EXPECT_EQ(rig.ed().files.current_name, "map.txt");
  EXPECT_EQ(loaded_line1(), padded("map.txt", 30));
  EXPECT_EQ(rig.ed().files.name_known, 1);
}

// The list scrolls only once the bar would leave the box, and never past
// its first or last entry; beyond 100 files the rest cannot be reached.
TEST_F(FilerTest, TheBarScrollsTheListAtTheBoxEdges) {
  struct Case {
    int files;
    int downs, ups;
    int bar_row;
    int first_shown;  // the entry number in the box's first row
    int taken;
  };
  const Case cases[] = {
      {10, 9, 0, 13, 1, 10}, {10, 12, 0, 13, 1, 10}, {11, 10, 0, 13, 2, 11},
      {11, 10, 9, 4, 2, 2},  {11, 10, 10, 4, 1, 1},  {105, 120, 0, 13, 91, 100},
  };
  for (const auto& c : cases) {
    Rig r;
    r.start();
    for (int i = c.files; i >= 1; --i) {
      char name[16];
      std::snprintf(name, sizeof name, "f%03d.txt", i);
      Rig::write_file(r.data_path(name), map_line(name) + "\x1a");
    }
    click_load(r);
    r.type("*.txt\r");
    for (int i = 0; i < c.downs; ++i) r.key(kKeyDown, 40);
    for (int i = 0; i < c.ups; ++i) r.key(kKeyUp, 40);
    char first[16];
    std::snprintf(first, sizeof first, "f%03d", c.first_shown);
    const std::string what = std::to_string(c.files) + " files, " + std::to_string(c.downs) +
                             " down, " + std::to_string(c.ups) + " up";
    EXPECT_EQ(r.screen_text(kListRow, kListCol, 4), first) << what;
    EXPECT_EQ(r.screen_attr(c.bar_row, kListCol), kAttrReverse) << what;
    r.key(kKeyReturn, 40);
    acknowledge(r);
    char taken[16];
    std::snprintf(taken, sizeof taken, "f%03d.txt", c.taken);
    EXPECT_EQ(r.ed().files.current_name, taken) << what;
    EXPECT_EQ(r.sheet_text(1, 0, 8), taken) << what;
  }
}

TEST_F(FilerTest, TheListIsByNameWhateverTheCase) {
  for (const char* name : {"b.txt", "C.TXT", "a.Txt", "B2.txt"}) make_file(name);
  open_filer("*.TXT");
  EXPECT_EQ(entry_name(kListRow), "a       .Txt");
  EXPECT_EQ(entry_name(kListRow + 1), "b       .txt");
  EXPECT_EQ(entry_name(kListRow + 2), "B2      .txt");
  EXPECT_EQ(entry_name(kListRow + 3), "C       .TXT");
}

TEST_F(FilerTest, TheChosenNameGoesBehindThePatternsDirectory) {
  const std::string dos_a = rig.data_path("dos");
  ASSERT_EQ(::mkdir(dos_a.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dos_a + "/maps").c_str(), 0755), 0);
  Rig::write_file(dos_a + "/maps/MAP.TXT", map_line("in maps") + "\x1a");
  Rig::write_file(rig.data_path("MAP.TXT"), map_line("beside") + "\x1a");
  ASSERT_EQ(::mkdir(rig.data_path("sub").c_str(), 0755), 0);
  Rig::write_file(rig.data_path("sub/town.txt"), map_line("in sub") + "\x1a");
  rig.machine().dos().map_drive('A', dos_a);

  struct Case {
    const char* pattern;
    const char* chosen;
    const char* line1;
  };
  const Case cases[] = {
      {"a:\\maps\\*.txt", "a:\\maps\\MAP.TXT", "in maps"},
      {"a:\\MAPS\\M*.*", "a:\\MAPS\\MAP.TXT", "in maps"},
      {"sub/*.txt", "sub/town.txt", "in sub"},
  };
  for (const auto& c : cases) {
    open_filer(c.pattern);
    take();
    EXPECT_EQ(rig.ed().files.current_name, c.chosen) << c.pattern;
    EXPECT_EQ(loaded_line1(), padded(c.line1, 30)) << c.pattern;
  }
}

void stamp(const std::string& path, int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = 30;
  tm.tm_isdst = -1;
  const utimbuf times{std::mktime(&tm), std::mktime(&tm)};
  ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

TEST_F(FilerTest, SizesAndDatesStandInTheirColumns) {
  Rig::write_file(rig.data_path("empty.txt"), "");
  Rig::write_file(rig.data_path("full.txt"), std::string(10000, 'x'));
  Rig::write_file(rig.data_path("old.txt"), "x");
  Rig::write_file(rig.data_path("README"), "readme");
  stamp(rig.data_path("empty.txt"), 2001, 2, 1, 9, 5);
  stamp(rig.data_path("full.txt"), 1999, 12, 31, 23, 59);
  stamp(rig.data_path("old.txt"), 1975, 6, 1, 12, 0);  // before the MS-DOS date begins
  stamp(rig.data_path("README"), 2026, 10, 9, 0, 1);
  open_filer("*.*");
  // Columns:         0       8   12       21 23       32
  EXPECT_EQ(entry(kListRow + 0), "empty   .txt        0  01/02/01 09:05");
  EXPECT_EQ(entry(kListRow + 1), "full    .txt    10000  99/12/31 23:59");
  EXPECT_EQ(entry(kListRow + 2), "old     .txt        1  80/01/01 00:00");
  EXPECT_EQ(entry(kListRow + 3), "README              6  26/10/09 00:01");
  keys(kKeyDown, 3);
  take();
  EXPECT_EQ(rig.ed().files.current_name, "README");
  EXPECT_EQ(loaded_line1(), padded("readme", 30));
}

// Names that are no 8.3 names get a short form of their own in the list,
// the whole name under the box, and a choice opens exactly that file.
TEST_F(FilerTest, LongNamesAreToldApartAndChosenByTheirFullName) {
  // "a long~1.txt" is a real 8.3 name: no short name may look like it.
  const std::vector<std::string> names = {"a long name.txt", "a long name two.txt",
                                          "archive.tar.txt", "a long~1.txt", "report.text"};
  for (const auto& n : names) make_file(n);
  open_filer("*.t*");
  EXPECT_EQ(entry_name(kListRow + 0), "a long~2.txt");  // a long name two.txt
  EXPECT_EQ(entry_name(kListRow + 1), "a long~3.txt");  // a long name.txt
  EXPECT_EQ(entry_name(kListRow + 2), "a long~1.txt");
  EXPECT_EQ(entry_name(kListRow + 3), "archiv~1.txt");
  EXPECT_EQ(entry_name(kListRow + 4), "report~1.tex");
  keys(kKeyDown, 1);
  EXPECT_EQ(rig.screen_text(15, kListCol, kEntryCols), padded("a long name.txt", kEntryCols));
  take();
  EXPECT_EQ(rig.ed().files.current_name, "a long name.txt");
  EXPECT_EQ(loaded_line1(), padded("a long name.txt", 30));
}

TEST_F(FilerTest, AVeryLongNameShowsItsStartAndEndUnderTheBox) {
  const std::string name = "the_first_part_of_a_very_long_name_and_its_end.txt";
  make_file(name);
  open_filer("*.txt");
  EXPECT_EQ(entry_name(kListRow), "the_fi~1.txt");
  EXPECT_EQ(rig.screen_text(15, kListCol, kEntryCols), "the_first_part_of..me_and_its_end.txt");
  take();
  EXPECT_EQ(rig.ed().files.current_name, name);
}

// Japanese names are shown as they are, long ones shortened by whole
// characters; a byte the console would act on is shown as '?'. Each
// choice opens that very file.
TEST_F(FilerTest, JapaneseAndControlBytesInNamesOpenTheRealFile) {
  const std::string control = "bell\x07.txt";
  Rig::write_file(rig.data_path(control), map_line("bell") + "\x1a");
  Rig::write_file(rig.data_path("地図.txt"), map_line("kanji") + "\x1a");
  Rig::write_file(rig.data_path("東京都の地図.txt"), map_line("tokyo") + "\x1a");
  open_filer("*.txt");
  EXPECT_EQ(entry_name(kListRow), "bell?~1 .txt");
  EXPECT_EQ(entry_name(kListRow + 1), "地図    .txt");
  EXPECT_EQ(entry_name(kListRow + 2), "東京都~1.txt");
  EXPECT_EQ(rig.screen_text(15, kListCol, 16), "bell?.txt       ");
  take();
  EXPECT_EQ(loaded_line1(), padded("bell", 30));
  const char* lines[] = {"kanji", "tokyo"};
  for (int i = 0; i < 2; ++i) {
    open_filer("*.txt");
    keys(kKeyDown, i + 1);
    take();
    EXPECT_EQ(loaded_line1(), padded(lines[i], 30));
  }
}

// In a terminal the Return that ends the name is still down, or latched,
// when the box opens: it must not take the first file.
TEST_F(FilerTest, TheReturnThatEndsTheNameChoosesNothing) {
  make_file("a.txt");
  make_file("b.txt");
  click_load(rig);
  rig.type("*.txt");
  rig.key_down(kKeyReturn);
  rig.type("\r");
  rig.wait_ms(100);
  rig.key_up(kKeyReturn);
  EXPECT_EQ(bar_row(), kListRow);
  EXPECT_EQ(rig.ed().files.current_name, "*.txt");
  keys(kKeyDown, 1);
  take();
  EXPECT_EQ(loaded_line1(), padded("b.txt", 30));
}

TEST_F(FilerTest, EscGoesBackToTheNameEntryWithThePatternKept) {
  make_file("map.txt");
  rig.set_sheet_text(3, 0, "keep");
  click_load(rig);
  acknowledge(rig);  // the sheet is edited: the load asks first
  rig.type("m*.txt\r");
  rig.esc(40);
  EXPECT_EQ(rig.ed().files.current_name, "m*.txt");
  EXPECT_EQ(prompt_line(rig).find("ファイル名を入力して下さい"), 0u);
  EXPECT_EQ(rig.sheet_text(3, 0, 4), "keep");
  rig.type("\r");
  EXPECT_EQ(rig.screen_text(4, 0, 4), "keep");  // the box is gone, the sheet back
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
}

TEST_F(FilerTest, SearchErrorsAreShownAndLeadBackToTheNameEntry) {
  const std::string locked = rig.data_path("locked");
  ASSERT_EQ(::mkdir(locked.c_str(), 0755), 0);
  make_file("locked/a.txt");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  if (::geteuid() == 0) {
    // Nothing is unreadable to root: the search fails as it would for a user.
    rig.machine().dos().fault = [](DosOp op, std::string_view path, int*) {
      return op == DosOp::FindFirst && path.find("locked") != std::string_view::npos
                 ? kDosAccessDenied
                 : 0;
    };
  }
  struct Case {
    const char* pattern;
    const char* message;
  };
  const Case cases[] = {
      {"*.zzz", "ファイルが存在しません．          マウスをクリックして下さい"},
      {"q:*.txt", "ドライブの指定が違います．　　　　マウスをクリックして下さい"},
      {"nodir\\*.txt", "ドライブの指定が違います．　　　　マウスをクリックして下さい"},
      {"locked/*.txt", "アクセス・エラーです．　　　　　　マウスをクリックして下さい"},
  };
  for (const auto& c : cases) {
    open_filer(c.pattern);
    EXPECT_EQ(rig.screen_text(18, 12, 60), c.message) << c.pattern;
    acknowledge(rig);
    EXPECT_EQ(prompt_line(rig).find("ファイル名を入力して下さい"), 0u) << c.pattern;
    rig.type("\r");
  }
  ::chmod(locked.c_str(), 0755);
}

}  // namespace
}  // namespace pk::test

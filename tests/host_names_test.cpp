// Names between the editor (Shift_JIS) and the host (UTF-8): what a save
// of a Japanese name creates, trail bytes 0x5C inside names, case matching
// that folds ASCII only and lets an exact name win, and the names a
// directory search hands back.
#include "platform/dos_files.h"
#include "platform/host_names.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "core/startup.h"
#include "platform/sjis.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

const std::string kNew = map_line("new") + "\x1a";

TEST(HostNames, ConversionBothWays) {
  struct Case {
    const char* what;
    std::string sjis;
    std::optional<std::string> utf8;
  } cases[] = {
      {"ASCII stays", "Map_1.txt", "Map_1.txt"},
      {"kanji", "\x92\x6e\x90\x7d.txt", "地図.txt"},
      {"a trail byte 0x5C stays inside its character", "\x95\x5c.txt", "表.txt"},
      {"ソフト", "\x83\x5c\x83\x74\x83\x67", "ソフト"},
      {"half-width katakana", "\xb6\xc5", "ｶﾅ"},
      {"a lead byte without its trail", "a\x92", std::nullopt},
      {"a PC-98 box code has no host form", "\x86\xa2", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sjis_name_to_utf8(c.sjis), c.utf8);
    if (c.utf8) {
      EXPECT_EQ(utf8_name_to_sjis(*c.utf8), c.sjis);
    }
  }
  struct Back {
    const char* what;
    std::string utf8;
  } no_form[] = {
      {"no Shift_JIS form", "café"},
      {"not UTF-8", "caf\xe9"},
      {"an overlong '/'",
       "a\xc0\xaf"
       "b"},
      {"a look-alike that would come back as another character", "\xc2\xac"},  // U+00AC
  };
  for (const auto& c : no_form) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(utf8_name_to_sjis(c.utf8), std::nullopt);
  }
}

// Names typed in Japanese at the save become UTF-8 names on the host, and
// a name whose trail byte is 0x5C is one name, not a directory and a name.
TEST(HostNames, JapaneseNamesTypedAtTheSave) {
  struct Case {
    const char* typed;  // UTF-8, as the input method sends it
    const char* host;
  } cases[] = {
      {"地図.txt", "地図.txt"},
      {"表.txt", "表.txt"},
      {"ソフト.txt", "ソフト.txt"},
      {"能力ｶﾅ.txt", "能力ｶﾅ.txt"},
  };
  ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Rig rig;
    rig.start();
    rig.set_sheet_text(1, 0, "new");
    save_as(rig, c.typed);
    EXPECT_EQ(files_in(rig.data_dir()), std::set<std::string>{c.host});
    EXPECT_EQ(Rig::read_file(rig.data_path(c.host)), kNew);
    struct stat st;
    ASSERT_EQ(::stat(rig.data_path(c.host).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);  // with the umask of 022 set below
    // And it loads back under the same typed name.
    rig.set_sheet_text(1, 0, "   ");
    take_snapshot(rig.ed());
    load_named(rig, c.typed);
    EXPECT_EQ(rig.sheet_text(1, 0, 3), "new");
  }
}

// A name given on the command line in Shift_JIS (as the host hands it over
// once converted) loads the UTF-8 file and is offered back by the save.
TEST(HostNames, ACommandLineNameIsOfferedByTheSaveAsTyped) {
  Rig rig;
  Rig::write_file(rig.data_path("町.txt"), map_line("town") + "\x1a");
  rig.start({sjis("町.txt")});
  EXPECT_EQ(rig.sheet_text(1, 0, 4), "town");
  rig.set_sheet_text(2, 0, "more");
  click_save(rig);
  EXPECT_EQ(rig.screen_text(18, 12, 21), "保存ファイル名 町.txt");
  rig.click(18, 30);
  acknowledge(rig);
  EXPECT_EQ(Rig::read_file(rig.data_path("町.txt")), map_line("town") + map_line("more") + "\x1a");
  EXPECT_EQ(files_in(rig.data_dir()), std::set<std::string>{"町.txt"});
}

// Case folds ASCII letters only, and never the bytes of a double-byte
// character; the exact name always wins; where several names match only
// without regard to case, the save writes the exact name it was given.
TEST(HostNames, CaseMatchingFoldsAsciiOnlyAndTheExactNameWins) {
  struct Case {
    const char* what;
    std::vector<std::string> existing;  // host names, each holding "old <name>"
    const char* typed;
    std::string written;  // the host file that gets the map
  } cases[] = {
      {"another case of one file reaches it", {"report.txt"}, "REPORT.TXT", "report.txt"},
      {"the exact name wins over another case",
       {"Report.txt", "REPORT.TXT"},
       "REPORT.TXT",
       "REPORT.TXT"},
      {"two other cases: the exact name is made",
       {"Report.txt", "report.txt"},
       "REPORT.TXT",
       "REPORT.TXT"},
      {"ア never reaches ヂ", {"ヂ.txt"}, "ア.txt", "ア.txt"},
      {"full-width letters do not fold", {"ａ.txt"}, "Ａ.txt", "Ａ.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.start();
    std::set<std::string> all{c.written};
    for (const auto& n : c.existing) {
      Rig::write_file(rig.data_path(n), "old " + n);
      all.insert(n);
    }
    rig.set_sheet_text(1, 0, "new");
    save_as(rig, c.typed);
    EXPECT_EQ(files_in(rig.data_dir()), all);
    EXPECT_EQ(Rig::read_file(rig.data_path(c.written)), kNew);
    for (const auto& n : c.existing) {
      if (n != c.written) {
        EXPECT_EQ(Rig::read_file(rig.data_path(n)), "old " + n);
      }
    }
  }
}

// A load finds a name in another case only where it is the one match.
TEST(HostNames, ALoadOfAnAmbiguousCaseFindsNoFile) {
  Rig rig;
  rig.start();
  Rig::write_file(rig.data_path("Report.txt"), map_line("one") + "\x1a");
  Rig::write_file(rig.data_path("report.txt"), map_line("two") + "\x1a");
  Rig::write_file(rig.data_path("Town.txt"), map_line("town") + "\x1a");
  click_load(rig);
  rig.type("REPORT.TXT\r");
  EXPECT_EQ(prompt_line(rig), "ファイルが存在しません．          マウスをクリックして下さい");
  acknowledge(rig);
  rig.type("TOWN.TXT\r");
  acknowledge(rig);
  EXPECT_EQ(rig.sheet_text(1, 0, 4), "town");
}

// A search hands back Shift_JIS names; a host name with no Shift_JIS form
// is left out (and counted) rather than shown as another name.
TEST(HostNames, ASearchListsShiftJisNamesAndLeavesOutOthers) {
  Rig rig;
  rig.start();
  for (const char* n : {"地図.txt", "表.txt", "plain.txt", "café.txt", "caf\xe9.txt"})
    Rig::write_file(rig.data_path(n), "x");
  std::set<std::string> found;
  DosFound f;
  DosFiles& dos = rig.machine().dos();
  for (int e = dos.find_first("*.TXT", &f); e == 0; e = dos.find_next(&f)) found.insert(f.name);
  EXPECT_EQ(found, (std::set<std::string>{sjis("地図.txt"), sjis("表.txt"), "plain.txt"}));
  EXPECT_EQ(dos.names_without_sjis(), 2);
  // A mask in Japanese matches by whole characters.
  ASSERT_EQ(dos.find_first(sjis("表.*"), &f), 0);
  EXPECT_EQ(f.name, sjis("表.txt"));
  EXPECT_EQ(dos.find_next(&f), kDosNoMoreFiles);
}

}  // namespace
}  // namespace pk::test

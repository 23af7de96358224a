#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "rig.h"

namespace pk::test {
namespace {

// The file services over a data directory holding "map.txt", "README" and
// the folder "maps"; the error words are what the file commands test.
class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.start();
    Rig::write_file(rig.data_path("map.txt"), "x");
    Rig::write_file(rig.data_path("README"), "y");
    ASSERT_EQ(::mkdir(rig.data_path("maps").c_str(), 0755), 0);
  }
  DosFiles& dos() { return rig.machine().dos(); }
  Rig rig;
};

TEST_F(DosFilesTest, ErrorWordsOfMissingFilesAndDirectories) {
  struct Case {
    const char* what;
    int (*call)(DosFiles&, int* handle);
    int word;
  };
  const Case cases[] = {
      {"open a missing file",
       [](DosFiles& d, int* handle) { return d.open("none.txt", 0, handle); }, 2},
      {"open in a missing directory",
       [](DosFiles& d, int* handle) { return d.open("nodir\\a.txt", 0, handle); }, 3},
      {"open below a file",
       [](DosFiles& d, int* handle) { return d.open("map.txt\\a.txt", 0, handle); }, 3},
      {"open on an unmapped drive",
       [](DosFiles& d, int* handle) { return d.open("Q:\\a.txt", 0, handle); }, 3},
      {"open a directory", [](DosFiles& d, int* handle) { return d.open("maps", 0, handle); }, 5},
      {"create in a missing directory",
       [](DosFiles& d, int* handle) { return d.create("nodir\\a.txt", handle); }, 3},
      {"delete a missing file", [](DosFiles& d, int*) { return d.remove("none.txt"); }, 2},
      {"delete in a missing directory", [](DosFiles& d, int*) { return d.remove("nodir\\a.txt"); },
       3},
      {"rename a missing file", [](DosFiles& d, int*) { return d.rename("none.txt", "b.txt"); }, 2},
      {"rename from a missing directory",
       [](DosFiles& d, int*) { return d.rename("nodir\\a", "b"); }, 3},
      {"rename into a missing directory",
       [](DosFiles& d, int*) { return d.rename("map.txt", "nodir\\b"); }, 3},
      {"search a missing directory",
       [](DosFiles& d, int*) {
         DosFound f;
         return d.find_first("nodir\\*.*", &f);
       },
       3},
      {"search with no match",
       [](DosFiles& d, int*) {
         DosFound f;
         return d.find_first("*.zzz", &f);
       },
       kDosNoMoreFiles},
  };
  for (const auto& c : cases) {
    int handle = -1;
    EXPECT_EQ(c.call(dos(), &handle), c.word) << c.what;
  }
  EXPECT_TRUE(Rig::file_exists(rig.data_path("map.txt")));  // nothing was renamed away
}

TEST_F(DosFilesTest, NamesMatchWithoutRegardToCase) {
  int h = 0;
  ASSERT_EQ(dos().open("MAP.TXT", 0, &h), 0);
  char c = 0;
  int got = 0;
  EXPECT_EQ(dos().read(h, &c, 1, &got), 0);
  EXPECT_EQ(got, 1);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(dos().close(h), 0);
  EXPECT_EQ(dos().close(h), kDosBadHandle);
}

// Writing a name in another case writes the file that is there, as saving a
// map loaded as "MAP.TXT" must update "map.txt" rather than add a second file.
TEST_F(DosFilesTest, CreateAndRenameReachTheExistingFileWhateverItsCase) {
  int h = 0;
  ASSERT_EQ(dos().create("MAP.TXT", &h), 0);
  int wrote = 0;
  ASSERT_EQ(dos().write(h, "new", 3, &wrote), 0);
  ASSERT_EQ(dos().close(h), 0);
  EXPECT_EQ(Rig::read_file(rig.data_path("map.txt")), "new");
  EXPECT_FALSE(Rig::file_exists(rig.data_path("MAP.TXT")));

  ASSERT_EQ(dos().create("MAPS\\T.$$$", &h), 0);
  ASSERT_EQ(dos().write(h, "tmp", 3, &wrote), 0);
  ASSERT_EQ(dos().close(h), 0);
  ASSERT_EQ(dos().create("maps\\town.txt", &h), 0);
  ASSERT_EQ(dos().close(h), 0);
  ASSERT_EQ(dos().rename("maps\\t.$$$", "MAPS\\TOWN.TXT"), 0);
  EXPECT_EQ(Rig::read_file(rig.data_path("maps/town.txt")), "tmp");
  EXPECT_FALSE(Rig::file_exists(rig.data_path("maps/TOWN.TXT")));
}

TEST_F(DosFilesTest, NoFileIsMadeWithAWildcardName) {
  int h = 0;
  EXPECT_EQ(dos().create("m*.txt", &h), kDosPathNotFound);
  EXPECT_EQ(dos().create("map?.txt", &h), kDosPathNotFound);
  EXPECT_EQ(dos().rename("map.txt", "*.txt"), kDosPathNotFound);
  EXPECT_FALSE(Rig::file_exists(rig.data_path("m*.txt")));
  EXPECT_EQ(Rig::read_file(rig.data_path("map.txt")), "x");
}

// "*.*" finds every plain file, those without an extension included, and
// never a directory nor a name hidden by its leading '.'; the order is by
// name without regard to case.
TEST_F(DosFilesTest, SearchMasksAsOnMsDos) {
  for (const char* name : {"a.b.txt", "Long Name.text", "map1.txt", ".hidden.txt", "b.TXT"})
    Rig::write_file(rig.data_path(name), "z");
  struct Case {
    const char* mask;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"*.*", {"a.b.txt", "b.TXT", "Long Name.text", "map.txt", "map1.txt", "README"}},
      {"*.TXT", {"a.b.txt", "b.TXT", "map.txt", "map1.txt"}},
      {"readme.*", {"README"}},
      {"*", {"README"}},  // no '.' in the mask: names without an extension
      {"m?p.txt", {"map.txt"}},
      {"map?.txt", {"map.txt", "map1.txt"}},  // '?' also takes the end of the field
      {"m*x.txt", {"map.txt", "map1.txt"}},   // what follows a '*' in its field is not read
      {"*.t?", {}},
      {"*.te*", {"Long Name.text"}},
      {"a.b.*", {"a.b.txt"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    DosFound f;
    for (int e = dos().find_first(c.mask, &f); e == 0; e = dos().find_next(&f))
      found.push_back(f.name);
    EXPECT_EQ(found, c.names) << c.mask;
  }
}

// Time stamps as the MS-DOS date holds them: local time, from 1980 to 2107.
TEST(DosDateTime, LocalTimeHeldToTheMsDosRange) {
  struct Case {
    int year, month, day, hour, minute, second;
    uint16_t date, time;
  };
  const Case cases[] = {
      {2001, 2, 1, 9, 5, 31, (21 << 9) | (2 << 5) | 1, (9 << 11) | (5 << 5) | 15},
      {1999, 12, 31, 23, 59, 59, (19 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
      {1970, 1, 2, 0, 0, 0, (0 << 9) | (1 << 5) | 1, 0},
      {2150, 6, 1, 12, 0, 0, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
  };
  for (const auto& c : cases) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    tm.tm_isdst = -1;
    uint16_t date = 0, time = 0;
    dos_date_time(std::mktime(&tm), &date, &time);
    EXPECT_EQ(date, c.date) << c.year;
    EXPECT_EQ(time, c.time) << c.year;
  }
}

// A closed handle is given out again, as on MS-DOS: a session that opens
// the parts library a thousand times holds no more than one slot for it.
TEST_F(DosFilesTest, AClosedHandleIsGivenOutAgain) {
  int first = -1, held = -1;
  ASSERT_EQ(dos().open("map.txt", 0, &first), 0);
  ASSERT_EQ(dos().open("README", 0, &held), 0);
  EXPECT_NE(first, held);
  ASSERT_EQ(dos().close(first), 0);
  for (int i = 0; i < 1000; ++i) {
    int handle = -1;
    ASSERT_EQ(dos().open("map.txt", 0, &handle), 0);
    ASSERT_EQ(handle, first);
    ASSERT_EQ(dos().close(handle), 0);
  }
  char byte = 0;
  int got = 0;
  EXPECT_EQ(dos().read(held, &byte, 1, &got), 0);
  EXPECT_EQ(byte, 'y');
  dos().close(held);
}

}  // namespace
}  // namespace pk::test

#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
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
// never a directory.
TEST_F(DosFilesTest, SearchMasksAsOnMsDos) {
  struct Case {
    const char* mask;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"*.*", {"README", "map.txt"}},
      {"*.TXT", {"map.txt"}},
      {"readme.*", {"README"}},
      {"m?p.txt", {"map.txt"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    DosFound f;
    for (int e = dos().find_first(c.mask, &f); e == 0; e = dos().find_next(&f))
      found.push_back(f.name);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.names) << c.mask;
  }
}

}  // namespace
}  // namespace pk::test

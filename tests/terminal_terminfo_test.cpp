// Whether a terminal erases in the current background (bce), from its
// compiled terminfo entry: the system's own entries for xterm and GNU
// screen, and made-up entries for the forms and the faults of the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "hosts/terminal/terminfo.h"
#include "rig.h"

namespace pk::test {
namespace {

namespace fs = std::filesystem;
using term::erases_in_background;

// A compiled entry: the header, the names, `booleans` flags with bce
// (index 28) as given.
std::string entry(int magic, int booleans, bool bce) {
  const std::string names = "made-up|a terminal of the test";
  std::string out;
  const auto word = [&out](int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
  };
  word(magic);
  word(static_cast<int>(names.size() + 1));
  word(booleans);
  word(0), word(0), word(0);
  out += names + '\0';
  for (int i = 0; i < booleans; ++i) out += static_cast<char>(i == 28 && bce ? 1 : 0);
  return out;
}

TEST(Terminfo, TheSystemsEntriesSayWhichTerminalsEraseInTheBackground) {
  const auto folders = term::terminfo_folders();
  EXPECT_TRUE(erases_in_background("xterm", folders));
  EXPECT_TRUE(erases_in_background("xterm-256color", folders));
  EXPECT_FALSE(erases_in_background("screen", folders));
  EXPECT_TRUE(erases_in_background("linux", folders));
}

TEST(Terminfo, AnEntrysFlagOrWithoutOneTheTerminalsName) {
  Rig rig;  // for its folder
  const std::string dir = rig.program_dir() + "/terminfo";
  fs::create_directories(dir + "/m");
  fs::create_directories(dir + "/6d");  // 'm' by its hex code
  struct Case {
    const char* what;
    std::string file;  // under dir, empty: none
    std::string bytes;
    const char* term;
    bool bce;
  };
  const Case cases[] = {
      {"legacy entry with bce", "m/made-up", entry(0432, 37, true), "made-up", true},
      {"legacy entry without", "m/made-up", entry(0432, 37, false), "made-up", false},
      {"32-bit entry with bce", "m/made-up", entry(01036, 44, true), "made-up", true},
      {"an entry of few flags", "m/made-up", entry(0432, 20, true), "made-up", false},
      {"in the hex folder", "6d/made-up", entry(0432, 37, false), "made-up", false},
      {"no terminfo file", "", "", "made-up", true},
      {"not an entry", "m/made-up", "#!/bin/sh\necho hello\n", "made-up", true},
      {"cut short", "m/made-up", entry(0432, 37, true).substr(0, 20), "made-up", true},
      {"screen without an entry", "", "", "screen.made-up", false},
      {"tmux without an entry", "", "", "tmux-made-up", false},
      {"a path for a name", "", "", "../m/made-up", true},
      {"a FIFO for an entry", "fifo", "", "made-up", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir + "/m/made-up");
    fs::remove(dir + "/6d/made-up");
    if (c.file == "fifo") {
      ASSERT_EQ(::mkfifo((dir + "/m/made-up").c_str(), 0600), 0);
    } else if (!c.file.empty()) {
      Rig::write_file(dir + "/" + c.file, c.bytes);
    }
    EXPECT_EQ(erases_in_background(c.term, {dir}), c.bce);
  }
}

}  // namespace
}  // namespace pk::test

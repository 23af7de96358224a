// The message box a window shows for the start's notice of kept copies:
// only where standard output reaches no one, the lines as sentences of
// their own, broken to the box's width without losing a character of a
// path or of the command that opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "hosts/common/recovery.h"
#include "hosts/window/start_notice.h"
#include "rig.h"

namespace pk::win {
namespace {

namespace fs = std::filesystem;
using test::Rig;

std::string without(std::string s, const std::string& gone) {
  std::erase_if(s, [&](char c) { return gone.find(c) != std::string::npos; });
  return s;
}

TEST(StartNoticeBox, OnlyWhereStandardOutputReachesNoOne) {
  const std::vector<std::string> notice = {
      "plotkit: unsaved edits of an earlier run are kept in x"};
  EXPECT_FALSE(start_notice_box({}, false)) << "nothing to say";
  EXPECT_FALSE(start_notice_box(notice, true)) << "the terminal shows the lines already";
  const auto box = start_notice_box(notice, false);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, "plotkit: unsaved edits");
  EXPECT_EQ(box->text, "Unsaved edits of an earlier run are kept in x");
}

// The command in the box must still open the copy: a break there stands
// for exactly one space, and a run of spaces in a path stays as it is.
TEST(StartNoticeBox, ABreakStandsForOneSpace) {
  const std::string copy = "/home/ann/My  Maps/plotkit/recovery/town-20251220-091500-1.txt";
  const auto box = start_notice_box({recovery_notice(copy)}, false);
  ASSERT_TRUE(box);
  ASSERT_NE(box->text.find('\n'), std::string::npos) << "all on one line: no break to look at";
  std::string joined = box->text;
  std::replace(joined.begin(), joined.end(), '\n', ' ');
  EXPECT_EQ(joined, "U" + recovery_notice(copy).substr(10));
}

TEST(StartNoticeBox, KeepsEveryCharacterOfTheNoticeInLinesThatFit) {
  Rig rig;
  // A long program directory, a name with full-width characters in it.
  const std::string dir = rig.program_dir() + "/" + std::string(90, 'd') + "/地図の家";
  fs::create_directories(dir + "/recovery");
  fs::permissions(dir + "/recovery", fs::perms::owner_all);
  Rig::write_file(dir + "/recovery/town-20251220-091500-100000.txt", "\x1a");
  Rig::write_file(dir + "/recovery/town-20251220-091500-100001.txt", "\x1a");
  const std::vector<std::string> lines = recovery_start_notice(dir);
  ASSERT_EQ(lines.size(), 2u);
  const auto box = start_notice_box(lines, false);
  ASSERT_TRUE(box);
  // A paragraph a line of the notice, each without the program's prefix.
  const size_t gap = box->text.find("\n\n");
  ASSERT_NE(gap, std::string::npos);
  EXPECT_EQ(box->text.find("\n\n", gap + 2), std::string::npos);
  EXPECT_EQ(box->text.rfind("Unsaved edits of an earlier run are kept in", 0), 0u);
  EXPECT_EQ(box->text.find("plotkit: "), std::string::npos);
  for (size_t from = 0; from <= box->text.size();) {
    size_t end = box->text.find('\n', from);
    if (end == std::string::npos) end = box->text.size();
    const std::string line = box->text.substr(from, end - from);
    EXPECT_LE(line.size(), kNoticeBoxWidth) << line;
    // No character of the name cut in two.
    if (!line.empty()) {
      EXPECT_NE(static_cast<unsigned char>(line[0]) & 0xC0, 0x80) << line;
    }
    from = end + 1;
  }
  // Broken only where a space was, or inside a path: nothing lost.
  EXPECT_EQ(without(box->text, " \n"),
            without("Unsaved" + lines[0].substr(16) + "Unsaved" + lines[1].substr(16), " \n"));
}

}  // namespace
}  // namespace pk::win

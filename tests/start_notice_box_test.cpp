// What the start has to say, in a box over the editor's screen: its text
// broken to the box's width without losing a character of a path or of
// the command that opens it, shown at the first wait for the user, closed
// by Return or a click that the editor never sees, and the screen under it
// given back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "hosts/common/recovery.h"
#include "hosts/common/start_notice.h"
#include "rig.h"

namespace pk::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kClosingLine = "Return or a click closes this box.";

std::string without(std::string s, const std::string& gone) {
  std::erase_if(s, [&](char c) { return gone.find(c) != std::string::npos; });
  return s;
}

// Cells of UTF-8 text made of ASCII and full-width characters.
int cells(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += c < 0x80 ? 1 : (c & 0xC0) == 0xC0 ? 2 : 0;
  return n;
}

std::string joined(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& r : rows) out += (out.empty() ? "" : " ") + r;
  return out;
}

// The command in the box must still open the copy: a break there stands
// for exactly one space, and a run of spaces in a path stays as it is.
TEST(StartNoticeText, ABreakStandsForOneSpace) {
  const std::string copy = "/home/ann/My  Maps/plotkit/recovery/town-20251220-091500-1.txt";
  const auto rows = notice_box_text({recovery_notice(copy)});
  ASSERT_GT(rows.size(), 1u) << "all on one row: no break to look at";
  EXPECT_EQ(joined(rows), "U" + recovery_notice(copy).substr(10));
}

TEST(StartNoticeText, KeepsEveryCharacterOfTheNoticeInRowsThatFit) {
  Rig rig;
  // A long program directory, a name with full-width characters in it.
  const std::string dir = rig.program_dir() + "/" + std::string(90, 'd') + "/地図の家";
  fs::create_directories(dir + "/recovery");
  fs::permissions(dir + "/recovery", fs::perms::owner_all);
  Rig::write_file(dir + "/recovery/town-20251220-091500-100000.txt", "\x1a");
  Rig::write_file(dir + "/recovery/town-20251220-091500-100001.txt", "\x1a");
  const std::vector<std::string> lines = recovery_start_notice(dir);
  ASSERT_EQ(lines.size(), 2u);
  const auto rows = notice_box_text(lines);
  // A paragraph a line of the notice, each without the program's prefix.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), ""), 1);
  EXPECT_EQ(rows[0].rfind("Unsaved edits of an earlier run are kept in", 0), 0u);
  for (const std::string& row : rows) {
    EXPECT_EQ(row.find("plotkit: "), std::string::npos) << row;
    EXPECT_LE(cells(row), kNoticeTextCells) << row;
    // No character of the name cut in two.
    if (!row.empty()) {
      EXPECT_NE(static_cast<unsigned char>(row[0]) & 0xC0, 0x80) << row;
    }
  }
  // Broken only where a space was, or inside a path: nothing lost.
  EXPECT_EQ(without(joined(rows), " "),
            without("Unsaved" + lines[0].substr(16) + "Unsaved" + lines[1].substr(16), " "));
}

TEST(StartNoticeText, WhatPassesTheScreenEndsInARowThatSaysSo) {
  const std::vector<std::string> notice(30, "plotkit: a line of its own");
  const auto rows = notice_box_text(notice);
  ASSERT_EQ(static_cast<int>(rows.size()), kNoticeTextRows);
  EXPECT_NE(rows.back().find("said again when plotkit ends"), std::string::npos) << rows.back();
}

class StartNoticeBoxTest : public ::testing::Test {
 protected:
  // The screen of a start with nothing to say, the pointer where the
  // tests leave it.
  std::string plain_screen() {
    Rig plain;
    plain.start();
    plain.move(10, 40);
    return plain.screen();
  }
  static RigOptions with_notice(std::vector<std::string> notice) {
    RigOptions o;
    o.start_notice = std::move(notice);
    return o;
  }
  static bool box_shown(const Rig& rig) {
    return rig.screen().find(kClosingLine) != std::string::npos;
  }
};

// A kept copy found at the start: its line stands in a box over the sheet
// as soon as the editor waits, with the path whole on the screen; Return
// closes it, the screen under it is as it was, and the editor goes on.
TEST_F(StartNoticeBoxTest, AKeptCopyShowsOverTheSheetUntilReturn) {
  Rig probe;
  const std::string copy = probe.program_dir() + "/recovery/town-20261220-201500-4242.txt";
  fs::create_directories(fs::path(copy).parent_path());
  fs::permissions(fs::path(copy).parent_path(), fs::perms::owner_all);
  Rig::write_file(copy, "\x1a");
  const std::vector<std::string> notice = recovery_start_notice(probe.program_dir());
  ASSERT_EQ(notice.size(), 1u);

  Rig rig(with_notice(notice));
  rig.start();
  ASSERT_TRUE(box_shown(rig)) << rig.screen();
  const std::string screen = rig.screen();
  EXPECT_NE(screen.find("Unsaved edits of an earlier run are kept in"), std::string::npos);
  EXPECT_NE(without(screen, " \n│").find(without(copy, " ")), std::string::npos) << screen;
  EXPECT_NE(screen.find("┌"), std::string::npos) << "a frame around it";

  rig.move(10, 40);
  EXPECT_TRUE(box_shown(rig)) << "a move leaves it";
  rig.key(kKeyReturn);
  rig.type("\r");
  EXPECT_FALSE(box_shown(rig));
  EXPECT_EQ(rig.screen(), plain_screen());
  rig.click(kExitCell);
  EXPECT_TRUE(rig.exited()) << "the editor takes the next click";
  EXPECT_EQ(rig.exit_code(), 0);
}

// What closes the box, and what does not; nothing given to the box
// reaches the editor: a click on 終了 closes the box and ends nothing,
// typed text is not typed later, and ESC still ends the editor before its
// first click.
TEST_F(StartNoticeBoxTest, ReturnAClickOrEscCloseItAndTheEditorNeverSeesThem) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> act;
    bool closes;
  };
  const Case cases[] = {
      {"Return", [](Rig& r) { r.key(kKeyReturn); }, true},
      {"Return typed", [](Rig& r) { r.type("\r"); }, true},
      {"ESC", [](Rig& r) { r.esc(); }, true},
      {"a click on the end item", [](Rig& r) { r.click(kExitCell); }, true},
      {"a right click", [](Rig& r) { r.click(10, 40, Btn::Right); }, true},
      {"typed letters", [](Rig& r) { r.type("abc"); }, false},
      {"the wheel", [](Rig& r) { r.wheel(2); }, false},
      {"a press held", [](Rig& r) { r.press_at(10, 40); }, false},
  };
  const std::string plain = plain_screen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig(with_notice({"plotkit: something to say"}));
    rig.start();
    ASSERT_TRUE(box_shown(rig));
    c.act(rig);
    EXPECT_FALSE(rig.exited());
    EXPECT_EQ(box_shown(rig), !c.closes) << rig.screen();
    if (!c.closes) {
      rig.release();
      rig.key(kKeyReturn);
    }
    ASSERT_FALSE(box_shown(rig));
    rig.move(10, 40);
    EXPECT_EQ(rig.screen(), plain);
    EXPECT_EQ(rig.ed().sheet.top_line, 1);
    rig.esc();
    EXPECT_TRUE(rig.exited()) << "ESC before the first click ends it";
  }
}

// The window's close button while the box stands: the box goes, and the
// editor ends as it does at any wait on the sheet.
TEST_F(StartNoticeBoxTest, ACloseRequestClosesItAndEndsTheEditor) {
  Rig rig(with_notice({"plotkit: something to say"}));
  rig.start();
  ASSERT_TRUE(box_shown(rig));
  rig.close_window();
  EXPECT_TRUE(rig.exited()) << rig.screen();
  EXPECT_EQ(rig.exit_code(), 0);
}

}  // namespace
}  // namespace pk::test

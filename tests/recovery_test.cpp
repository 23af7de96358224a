// Recovery copies on virtual time: unsaved edits are kept in recovery/ a
// short while after the last change and at least every 30 s while changes
// go on, at once when the editor is torn down, and gone after a save, an
// undo back to the saved sheet or a normal end. A copy loads back into the
// same sheet and is never written over a map.
#include "hosts/common/recovery.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "cut_support.h"
#include "hosts/common/host_setup.h"
#include "session_support.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

namespace fs = std::filesystem;

RigOptions keeping() {
  RigOptions o;
  o.keep_recovery = true;
  return o;
}

std::vector<std::string> copies(const Rig& rig) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(rig.program_dir() + "/recovery", ec))
    out.push_back(e.path().string());
  return out;
}

void type_line(Rig& rig, int row, const std::string& text) {
  rig.click(row, 0);
  rig.type(text + "\r");
}

TEST(Recovery, KeptAShortWhileAfterTheLastChangeAndLoadsBack) {
  Rig rig(keeping());
  rig.start();
  type_line(rig, 3, "kept safe");
  rig.wait_ms(1000);
  EXPECT_TRUE(copies(rig).empty()) << "written before the pause";
  rig.wait_ms(1500);
  const auto kept = copies(rig);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(kept[0].find("/recovery/untitled-"), std::string::npos) << kept[0];
  EXPECT_EQ(Rig::read_file(kept[0]), expected_map_file(rig));

  // A later change replaces the copy in the same file.
  type_line(rig, 4, "and more");
  rig.wait_ms(2500);
  ASSERT_EQ(copies(rig), kept);
  EXPECT_EQ(Rig::read_file(kept[0]), expected_map_file(rig));
  const Store sheet = sheet_snapshot(rig);
  rig.stop();

  Rig next;
  Rig::write_file(next.data_path("back.txt"), Rig::read_file(kept[0]));
  next.start({"back.txt"});
  EXPECT_EQ(sheet_snapshot(next), sheet);
}

TEST(Recovery, ChangesThatNeverPauseAreKeptWithinThirtySeconds) {
  Rig rig(keeping());
  rig.start();
  for (int s = 0; s < 29; ++s) {
    rig.set_sheet_text(1, s, "x");
    rig.wait_ms(1000);
  }
  EXPECT_TRUE(copies(rig).empty());
  for (int s = 29; s < 33; ++s) {
    rig.set_sheet_text(1, s, "x");
    rig.wait_ms(1000);
  }
  ASSERT_EQ(copies(rig).size(), 1u);
  EXPECT_EQ(Rig::read_file(copies(rig)[0]).substr(0, 30), std::string(30, 'x'));
}

TEST(Recovery, GoneAfterASaveAnUndoToTheSavedSheetAndANormalEnd) {
  Rig rig(keeping());
  rig.start();
  type_line(rig, 3, "one");
  rig.wait_ms(2500);
  ASSERT_EQ(copies(rig).size(), 1u);
  save_as(rig, "m.txt");
  EXPECT_TRUE(copies(rig).empty()) << "kept after the save";

  type_line(rig, 4, "two");
  rig.wait_ms(2500);
  ASSERT_EQ(copies(rig).size(), 1u);
  rig.undo();  // the sheet is the saved one again
  rig.wait_ms(100);
  EXPECT_TRUE(copies(rig).empty()) << "kept after undoing to the saved sheet";

  rig.redo();
  rig.wait_ms(2500);
  ASSERT_EQ(copies(rig).size(), 1u);
  rig.click(22, 74);  // 終　了, and no to the save
  rig.click(10, 10, Btn::Right);
  ASSERT_TRUE(rig.exited());
  EXPECT_TRUE(copies(rig).empty()) << "kept after a normal end";
}

TEST(Recovery, KeptAtOnceWhenTheEditorIsTornDown) {
  Rig rig(keeping());
  rig.start();
  type_line(rig, 3, "no pause");
  const std::string file = expected_map_file(rig);
  rig.stop();  // as an exception out of the host unwinds it
  const auto kept = copies(rig);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Rig::read_file(kept[0]), file);
}

TEST(Recovery, NeverWrittenOverAFileThatIsThere) {
  Rig first(keeping());
  first.start();
  type_line(first, 3, "first run");
  first.stop();
  ASSERT_EQ(copies(first).size(), 1u);
  const std::string name = fs::path(copies(first)[0]).filename().string();
  const std::string old_copy = Rig::read_file(copies(first)[0]);

  // A run that finds that copy where it keeps its own (the same name when
  // it starts in the same second), and a run that opens the copy itself.
  for (const bool open_it : {false, true}) {
    Rig rig(keeping());
    const std::string there = rig.program_dir() + "/recovery/" + name;
    fs::create_directories(fs::path(there).parent_path());
    Rig::write_file(there, old_copy);
    rig.start(open_it ? std::vector<std::string>{dos_word(there)} : std::vector<std::string>{});
    if (open_it) {
      ASSERT_EQ(rig.sheet_text(2, 0, 9), "first run");
    }
    type_line(rig, 4, "second run");
    rig.wait_ms(2500);
    rig.stop();
    EXPECT_EQ(Rig::read_file(there), old_copy) << open_it;
    EXPECT_EQ(copies(rig).size(), 2u) << open_it;
  }
}

TEST(Recovery, StartLineNamesCopiesOfEndedRunsOnly) {
  Rig rig;
  const std::string dir = rig.program_dir() + "/recovery";
  fs::create_directories(dir);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);  // a run that has ended
  const std::string ended = dir + "/town-20261220-091500-" + std::to_string(child) + ".txt";
  const std::string running = dir + "/town-20261220-091500-" + std::to_string(::getpid()) + ".txt";
  Rig::write_file(ended, "\x1a");
  Rig::write_file(running, "\x1a");
  Rig::write_file(dir + "/notes.txt", "mine");
  EXPECT_EQ(kept_recovery_copies(rig.program_dir()), std::vector<std::string>{ended});
  EXPECT_EQ(recovery_notice(ended), "plotkit: unsaved edits of an earlier run are kept in " +
                                        ended + " (open it with: plotkit " + ended + ")");
}

}  // namespace
}  // namespace pk::test

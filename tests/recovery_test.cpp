// Recovery copies on virtual time: unsaved edits are kept in recovery/ a
// short while after the last change and at least every 30 s while changes
// go on, at once when the editor is torn down, and gone after a save, an
// undo back to the saved sheet or a normal end. A copy loads back into the
// same sheet and is never written over a map.
#include "hosts/common/recovery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "cut_support.h"
#include "e2e/tmux_session.h"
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
    if (e.path().filename().string()[0] != '.') out.push_back(e.path().string());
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

// A copy is hidden only while the run that writes it goes on: one whose
// process id now belongs to another process (this one) is named.
TEST(Recovery, StartLineNamesCopiesOfEndedRunsOnly) {
  Rig rig(keeping());
  rig.start();
  type_line(rig, 4, "running");
  rig.wait_ms(2500);
  ASSERT_EQ(copies(rig).size(), 1u);
  const std::string dir = rig.program_dir() + "/recovery";
  const std::string reused = dir + "/town-20251220-091500-" + std::to_string(::getpid()) + ".txt";
  Rig::write_file(reused, "\x1a");
  Rig::write_file(dir + "/notes.txt", "mine");
  EXPECT_EQ(kept_recovery_copies(rig.program_dir()), std::vector<std::string>{reused});
  std::string running;
  for (const std::string& c : copies(rig))
    if (c.find("/untitled-") != std::string::npos) running = c;
  rig.stop();  // torn down: its copy stays, and is named now
  EXPECT_EQ(kept_recovery_copies(rig.program_dir()), (std::vector<std::string>{reused, running}));
}

// Copies of maps are private: 0600 files in a 0700 folder, also where the
// folder was there before with a wider mode.
TEST(Recovery, CopiesArePrivate) {
  Rig rig(keeping());
  const std::string dir = rig.program_dir() + "/recovery";
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  ::umask(022);
  rig.start();
  type_line(rig, 4, "private");
  rig.wait_ms(2500);
  ASSERT_EQ(copies(rig).size(), 1u);
  struct stat st;
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(copies(rig)[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// The start's notice: each copy with the command that opens it while there
// are few, then the first ones and a count; a folder that cannot be written
// is said once.
TEST(Recovery, TheStartNoticeStaysShort) {
  const struct {
    int copies;
    size_t lines;
  } cases[] = {{0, 0}, {1, 1}, {kNoticeCopies + 1, kNoticeCopies + 1}, {1000, kNoticeCopies + 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copies);
    Rig rig;
    const std::string dir = rig.program_dir() + "/recovery";
    fs::create_directories(dir);
    for (int k = 0; k < c.copies; ++k)
      Rig::write_file(dir + "/town-20251220-091500-" + std::to_string(100000 + k) + ".txt", "\x1a");
    const std::vector<std::string> lines = recovery_start_notice(rig.program_dir());
    ASSERT_EQ(lines.size(), c.lines);
    if (c.copies > static_cast<int>(kNoticeCopies) + 1) {
      EXPECT_EQ(lines.back(), "plotkit: and " + std::to_string(c.copies - kNoticeCopies) +
                                  " more copies of unsaved edits in " + dir);
    }
    for (size_t i = 0; i < lines.size() && c.copies <= static_cast<int>(kNoticeCopies) + 1; ++i)
      EXPECT_EQ(lines[i].rfind("plotkit: unsaved edits of an earlier run are kept in ", 0), 0u);
  }
  Rig rig;
  Rig::write_file(rig.program_dir() + "/recovery", "a file where the folder goes");
  const std::vector<std::string> lines = recovery_start_notice(rig.program_dir());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("plotkit: " + rig.program_dir() + "/recovery cannot be written (", 0),
            0u)
      << lines[0];
  EXPECT_NE(lines[0].find("no copies of unsaved edits can be kept"), std::string::npos);
}

// A recovery/ that is a symbolic link: one to a folder of the user's own
// serves as the folder and nothing is said; any other keeps no copy, the
// start says so, and no copy goes where the link leads.
TEST(Recovery, ALinkedFolderIsUsedOnlyWhenItLeadsToAFolderOfTheUsersOwn) {
  struct Case {
    const char* name;
    void (*make_target)(const std::string& target);
    const char* said;  // "": nothing said, the copy kept behind the link
  };
  const Case cases[] = {
      {"a folder of one's own", [](const std::string& t) { fs::create_directories(t); }, ""},
      {"nothing", [](const std::string&) {}, "(No such file or directory)"},
      {"a file", [](const std::string& t) { Rig::write_file(t, "mine"); }, "(Not a directory)"},
      {"another user's folder",
       [](const std::string& t) {
         fs::create_directories(t);
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(t.c_str(), 65534, 65534), 0);
         }
       },
       "(a symbolic link to a folder of another user)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "another user's folder" && ::geteuid() != 0) {
      ADD_FAILURE() << "needs root to give the folder to another user";
      continue;
    }
    Rig rig(keeping());
    const std::string dir = rig.program_dir() + "/recovery";
    const std::string target = rig.data_path("elsewhere");
    c.make_target(target);
    fs::create_directory_symlink(target, dir);
    const std::vector<std::string> lines = recovery_start_notice(rig.program_dir());
    rig.start();
    type_line(rig, 4, "behind a link");
    rig.wait_ms(2500);
    rig.stop();
    std::vector<std::string> behind;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(target, ec))
      if (e.path().filename().string()[0] != '.') behind.push_back(e.path().string());
    if (*c.said == '\0') {
      EXPECT_EQ(lines, std::vector<std::string>{});
      EXPECT_EQ(behind.size(), 1u);
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "plotkit: " + dir + " cannot be written " + c.said +
                            ": no copies of unsaved edits can be kept in this run");
    EXPECT_EQ(behind, std::vector<std::string>{}) << "a copy went where the link leads";
    EXPECT_TRUE(fs::is_symlink(dir));
    if (std::string(c.name) == "a file") {
      EXPECT_EQ(Rig::read_file(target), "mine");
    }
  }
}

// Copies and backups an earlier version kept in the program directory are
// named after those of the state folder.
TEST(Recovery, TheStartNamesCopiesKeptInTheOldPlaceToo) {
  Rig rig;
  const std::string state = rig.data_path("state");
  const std::string old_dir = rig.program_dir();
  fs::create_directories(state + "/recovery");
  fs::create_directories(old_dir + "/recovery");
  fs::create_directories(old_dir + "/backup");
  const std::string now = state + "/recovery/town-20261220-091500-100001.txt";
  const std::string before = old_dir + "/recovery/town-20251220-091500-100000.txt";
  const std::string backup = old_dir + "/backup/map.txt-20251220-091500-1000-0123abcd";
  for (const std::string& f : {now, before, backup}) Rig::write_file(f, "\x1a");
  EXPECT_EQ(recovery_start_notice(state, old_dir),
            (std::vector<std::string>{
                recovery_notice(now), recovery_notice(before),
                "plotkit: the old content of a map whose save broke off is kept in " + backup}));
  // The same folder twice is read once.
  EXPECT_EQ(recovery_start_notice(old_dir, old_dir).size(), 2u);
}

// Copies in backup/ that broken-off saves left are named at start too, but
// not one a save going on in another editor holds.
TEST(Recovery, TheStartNamesBackupCopiesLeftBehind) {
  Rig rig;
  const std::string backup = rig.program_dir() + "/backup";
  fs::create_directories(backup);
  const std::string left = backup + "/map.txt-20251220-091500-1000-0123abcd";
  const std::string held = backup + "/map.txt-20261220-091500-1001-0123abcd";
  Rig::write_file(left, "old");
  Rig::write_file(held, "old");
  Rig::write_file(backup + "/notes", "mine");
  const int fd = ::open(held.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_EQ(recovery_start_notice(rig.program_dir()),
            std::vector<std::string>{
                "plotkit: the old content of a map whose save broke off is kept in " + left});
  ::close(fd);
}

// The command in the notice is one word to the shell, spaces and quotes in
// the path included, and opens the copy.
TEST(Recovery, TheNoticesCommandOpensACopyWhosePathHoldsASpace) {
  RigOptions o;
  Rig rig(o);
  const std::string dir = rig.data_path("my maps/it's here");
  fs::create_directories(dir);
  const std::string copy = dir + "/town-20251220-091500-123456.txt";
  Rig::write_file(copy, map_line("kept town") + "\x1a");
  const std::string notice = recovery_notice(copy);
  const std::string lead = "(open it with: plotkit ";
  const size_t at = notice.find(lead);
  ASSERT_NE(at, std::string::npos) << notice;
  const std::string word = notice.substr(at + lead.size(), notice.size() - at - lead.size() - 1);
  const std::string out = rig.data_path("words");
  const std::string cmd =
      "sh -c 'printf \"%s|%s\" \"$#\" \"$1\"' sh " + word + " > " + e2e::shell_quote(out);
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(Rig::read_file(out), "1|" + copy);
  rig.start_with_host_arguments({copy});  // as the shell hands the word over
  EXPECT_EQ(rig.sheet_text(1, 0, 9), "kept town");
}

}  // namespace
}  // namespace pk::test

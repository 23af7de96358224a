// What the safe writer puts on the medium, and in which order: the new
// content written whole, flushed, then given the name, then the folder
// flushed; for a write in place, the copy of the old content flushed
// before the file is touched. Each step is seen through the fault hook,
// and at each step the files are looked at, so a flush dropped or moved
// after the rename fails here.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

const std::string kOld = "old content";
const std::string kNew = "new content, longer than the old";

// A step of a save and what the target and the files beside it held then.
struct Step {
  DosOp op;
  std::string target;      // the target's content
  std::string new_beside;  // the content of the one hidden new file beside it, if any

  bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Step& s) {
  return os << "{op " << static_cast<int>(s.op) << ", target \"" << s.target << "\", beside \""
            << s.new_beside << "\"}";
}

class SaveDurability : public ::testing::Test {
 protected:
  void SetUp() override {
    files.set_working_dir(rig.data_dir());
    files.set_backup_dir(rig.program_dir() + "/backup");
    files.fault = [this](DosOp op, std::string_view, int*) {
      steps.push_back({op, Rig::read_file(rig.data_path("town.txt")), beside()});
      return 0;
    };
  }
  std::string beside() const {
    std::string out;
    for (const std::string& name : files_in(rig.data_dir()))
      if (name[0] == '.') out += Rig::read_file(rig.data_path(name));
    return out;
  }
  Rig rig;
  DosFiles files;
  std::vector<Step> steps;
};

TEST_F(SaveDurability, AReplaceFlushesTheNewFileBeforeItTakesTheNameAndTheFolderAfter) {
  put_file(rig.data_path("town.txt"), kOld, 0644);
  ASSERT_EQ(files.save_file("town.txt", kNew), 0);
  const std::vector<Step> want = {
      {DosOp::Create, kOld, ""},
      {DosOp::TempCreate, kOld, ""},
      {DosOp::Write, kOld, ""},
      {DosOp::Commit, kOld, kNew},  // the whole content, then its flush
      {DosOp::Close, kOld, kNew},
      {DosOp::Rename, kOld, kNew},
      {DosOp::CommitFolder, kNew, ""},  // the new name in place, then the folder's flush
  };
  EXPECT_EQ(steps, want);
}

TEST_F(SaveDurability, AWriteInPlaceFlushesTheCopyOfTheOldContentFirst) {
  put_file(rig.data_path("town.txt"), kOld, 0644);
  ASSERT_EQ(::link(rig.data_path("town.txt").c_str(), rig.data_path("alias").c_str()), 0);
  std::vector<std::string> copies_at_first_write;
  files.fault = [&](DosOp op, std::string_view, int*) {
    steps.push_back({op, Rig::read_file(rig.data_path("town.txt")), ""});
    if (op == DosOp::Write && copies_at_first_write.empty())
      for (const std::string& name : files_in(rig.program_dir() + "/backup"))
        copies_at_first_write.push_back(Rig::read_file(rig.program_dir() + "/backup/" + name));
    return 0;
  };
  ASSERT_EQ(files.save_file("town.txt", kNew), 0);
  const std::vector<Step> want = {
      {DosOp::Create, kOld, ""}, {DosOp::Backup, kOld, ""}, {DosOp::Commit, kOld, ""},
      {DosOp::Write, kOld, ""},  {DosOp::Commit, kNew, ""}, {DosOp::Close, kNew, ""},
  };
  EXPECT_EQ(steps, want);
  EXPECT_EQ(copies_at_first_write, std::vector<std::string>{kOld});
  EXPECT_EQ(Rig::read_file(rig.data_path("alias")), kNew);
}

// A flush that fails, of the new file or of the copy: nothing changed.
TEST_F(SaveDurability, AFailedFlushLeavesTheOldContent) {
  for (bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "replace");
    put_file(rig.data_path("town.txt"), kOld, 0644);
    if (in_place) {
      ASSERT_EQ(::link(rig.data_path("town.txt").c_str(), rig.data_path("alias").c_str()), 0);
    }
    files.fault = [](DosOp op, std::string_view, int*) {
      return op == DosOp::Commit ? kCriticalNotReady : 0;
    };
    EXPECT_EQ(files.save_file("town.txt", kNew), kCriticalNotReady);
    EXPECT_EQ(Rig::read_file(rig.data_path("town.txt")), kOld);
    const std::set<std::string> want =
        in_place ? std::set<std::string>{"alias", "town.txt"} : std::set<std::string>{"town.txt"};
    EXPECT_EQ(files_in(rig.data_dir()), want);
  }
}

}  // namespace
}  // namespace pk::test

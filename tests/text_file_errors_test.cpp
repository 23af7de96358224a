// The failure table of the save and the load, through the file services'
// fault seam (the suite runs as root, so permissions cannot make these
// errors), and what each command does after the message.
#include <dirent.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/startup.h"
#include "platform/dos_files.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

constexpr const char* kWriteProtected =
    "ライト・プロテクトされています．　マウスをクリックして下さい";
constexpr const char* kAccessError = "アクセス・エラーです．　　　　　　マウスをクリックして下さい";
constexpr const char* kNotFound = "ファイルが存在しません．          マウスをクリックして下さい";
constexpr const char* kWrongDrive = "ドライブの指定が違います．　　　　マウスをクリックして下さい";
constexpr const char* kNotReady = "ドライブの準備が出来ていません．　マウスをクリックして下さい";
constexpr const char* kNoSpace = "保存先ドライブの空き容量不足です．マウスをクリックして下さい";
// The name entry as it stands before a name is typed: the prompt and the
// 40 blanks after it.
const std::string kNamePrompt = "ファイル名を入力して下さい" + std::string(40, ' ');
constexpr const char* kSaved = "保存終了　                        マウスをクリックして下さい";

// Fails every call of `op` with `error`.
void fail_op(Rig& rig, DosOp op, int error) {
  rig.machine().dos().fault = [op, error](DosOp o, std::string_view, int*) {
    return o == op ? error : 0;
  };
}

struct FailureRow {
  const char* cause;
  int error;
  const char* in_save;
  const char* in_load;
};

constexpr FailureRow kFailureTable[] = {
    {"write-protected", kCriticalWriteProtected, kWriteProtected, kAccessError},
    {"file not found", kDosFileNotFound, kAccessError, kNotFound},
    {"path not found", kDosPathNotFound, kWrongDrive, kWrongDrive},
    {"drive not ready", kCriticalNotReady, kNotReady, kNotReady},
    {"access denied", kDosAccessDenied, kAccessError, kAccessError},
    {"general failure", kCriticalGeneral, kAccessError, kAccessError},
};

TEST(MapFileFailures, SaveShowsTheTableMessageAndStartsAgain) {
  for (const auto& row : kFailureTable) {
    SCOPED_TRACE(row.cause);
    Rig rig;
    rig.start();
    rig.set_sheet_text(1, 0, "map");
    Rig::write_file(rig.data_path("f.txt"), "old\x1a");
    fail_op(rig, DosOp::Create, row.error);
    click_save(rig);
    rig.type("f.txt\r");
    EXPECT_EQ(prompt_line(rig), row.in_save);
    EXPECT_EQ(rig.ed().files.disk_error, row.error);
    acknowledge(rig);
    // No name is known yet, so the command starts again at the name entry,
    // whose blanks cover the message.
    EXPECT_EQ(rig.screen_text(18, 12, 66), kNamePrompt);
    EXPECT_EQ(rig.screen_attr(22, 64), kAttrReverse);
    EXPECT_EQ(rig.ed().files.current_name, "f.txt");
    rig.type("\r");
    EXPECT_EQ(Rig::read_file(rig.data_path("f.txt")), "old\x1a");
    EXPECT_EQ(rig.ed().files.name_known, 0);
    EXPECT_EQ(rig.screen_attr(22, 64), kAttrNormal);
  }
}

TEST(MapFileFailures, LoadShowsTheTableMessageAndAsksForTheNameAgain) {
  for (const auto& row : kFailureTable) {
    SCOPED_TRACE(row.cause);
    Rig rig;
    rig.start();
    Rig::write_file(rig.data_path("f.txt"), "new\x1a");
    rig.ed().sheet.at(1, 0) = 'x';
    take_snapshot(rig.ed());  // an unedited sheet holding an x
    fail_op(rig, DosOp::Open, row.error);
    click_load(rig);
    rig.type("f.txt\r");
    EXPECT_EQ(prompt_line(rig), row.in_load);
    acknowledge(rig);
    EXPECT_EQ(rig.screen_text(18, 12, 66), kNamePrompt);
    rig.type("\r");
    EXPECT_EQ(rig.sheet_text(1, 0, 1), "x");
    EXPECT_EQ(rig.ed().files.name_known, 0);
  }
}

// The same messages from the real file services, without injection.
TEST(MapFileFailures, LoadOfMissingFilesDrivesAndDirectories) {
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"missing.txt", kNotFound},
      {"nodir\\x.txt", kWrongDrive},
      {"q:x.txt", kWrongDrive},  // a drive letter that maps to nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    click_load(rig);
    rig.type(std::string(c.name) + "\r");
    EXPECT_EQ(prompt_line(rig), c.message);
    acknowledge(rig);
    rig.type("\r");
  }
}

TEST(MapFileFailures, FreeSpaceBelow5120BytesOrUnknownIsReportedBeforeAnythingElse) {
  struct Case {
    const char* name;
    int64_t free_bytes;
    int fault;  // on the free-space call
    bool blank_sheet;
    const char* message;
  } cases[] = {
      {"5,119 bytes", 5119, 0, false, kNoSpace},
      {"5,120 bytes is enough", 5120, 0, false, kSaved},
      {"drive not ready counts as none", -1, kCriticalNotReady, false, kNoSpace},
      {"a full drive is reported even for a blank sheet", 0, 0, true, kNoSpace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    if (!c.blank_sheet) rig.set_sheet_text(1, 0, "map");
    rig.machine().dos().free_space_override = c.free_bytes;
    if (c.fault) fail_op(rig, DosOp::FreeSpace, c.fault);
    click_save(rig);
    rig.type("f.txt\r");
    EXPECT_EQ(prompt_line(rig), c.message);
    const bool saved = c.message == kSaved;
    EXPECT_EQ(Rig::file_exists(rig.data_path("f.txt")), saved);
    acknowledge(rig);
    if (!saved) {
      EXPECT_EQ(rig.screen_text(18, 12, 26), "ファイル名を入力して下さい");
      rig.type("\r");
    }
  }
}

// With the name known, a failed save starts again at the Ok/change step
// offering that name. Every wait here is opened by a held click that must
// not answer it.
TEST(MapFileFailures, HeldClicksAnswerNoWaitTheyOpened) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(1, 0, "map");
  save_as(rig, "f.txt");
  rig.set_sheet_text(2, 0, "more");

  click_save(rig, 300);
  EXPECT_EQ(rig.screen_text(18, 12, 20), "保存ファイル名 f.txt");

  rig.machine().dos().free_space_override = 100;
  rig.click(18, 30, Btn::Left, 300);  // Ok
  EXPECT_EQ(prompt_line(rig), kNoSpace);
  acknowledge(rig, 300);
  EXPECT_EQ(rig.screen_text(18, 12, 20), "保存ファイル名 f.txt");

  rig.machine().dos().free_space_override = -1;
  rig.click(18, 30, Btn::Left, 300);  // Ok
  EXPECT_EQ(prompt_line(rig), kSaved);
  EXPECT_EQ(rig.screen_attr(22, 64), kAttrReverse);
  acknowledge(rig, 300);
  EXPECT_EQ(rig.screen_attr(22, 64), kAttrNormal);
  EXPECT_EQ(Rig::read_file(rig.data_path("f.txt")), map_line("map") + map_line("more") + "\x1a");
}

// A save that breaks off after creating the new file, wherever it breaks,
// leaves the old file as it was, leaves no stray file, and reports it.
TEST(MapFileFailures, AnInterruptedSaveKeepsTheOldFile) {
  struct Case {
    const char* name;
    DosOp op;
    int write_limit;  // bytes the failing write lets through; -1: the call fails whole
    int nth;          // which call of `op` fails
  } cases[] = {
      {"write stops part way through the second line", DosOp::Write, 110, 1},
      {"write stops before the end mark", DosOp::Write, 240, 1},
      {"write fails whole", DosOp::Write, -1, 1},
      {"flush to the disk fails", DosOp::Commit, -1, 1},
      {"close fails", DosOp::Close, -1, 1},
      {"rename over the old file fails", DosOp::Rename, -1, 1},
  };
  const std::string old_file = map_line("old map") + "\x1a";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    Rig::write_file(rig.data_path("f.txt"), old_file);
    rig.set_sheet_text(1, 0, "one");
    rig.set_sheet_text(2, 0, "two");
    rig.set_sheet_text(3, 0, "three");
    int calls = 0;
    rig.machine().dos().fault = [&calls, c](DosOp o, std::string_view, int* limit) {
      if (o != c.op || ++calls != c.nth) return 0;
      if (c.write_limit >= 0) *limit = c.write_limit;
      return kCriticalGeneral;
    };
    click_save(rig);
    rig.type("f.txt\r");
    EXPECT_EQ(prompt_line(rig), kAccessError);
    EXPECT_EQ(Rig::read_file(rig.data_path("f.txt")), old_file);
    EXPECT_EQ(files_in(rig.data_dir()), std::set<std::string>{"f.txt"});
    acknowledge(rig);
    EXPECT_EQ(rig.ed().files.name_known, 0);
    rig.type("\r");
    // The sheet still counts as edited: a load asks before discarding it.
    click_load(rig);
    EXPECT_EQ(prompt_line(rig), "編集内容が破棄されます．　Ｏｋ：左クリック　Ｎｏ：右クリック");
    rig.click(18, 30, Btn::Right);
  }
}

TEST(MapFileFailures, AReadThatFailsKeepsWhatWasReadAndSaysSo) {
  Rig rig;
  rig.start();
  std::string file;
  for (int i = 0; i < 10; ++i) file += map_line("line " + std::to_string(i + 1));
  file += "\x1a";
  Rig::write_file(rig.data_path("f.txt"), file);
  int reads = 0;
  rig.machine().dos().fault = [&reads](DosOp o, std::string_view, int*) {
    return o == DosOp::Read && ++reads == 2 ? kCriticalNotReady : 0;
  };
  click_load(rig);
  rig.type("f.txt\r");
  EXPECT_EQ(rig.screen_text(18, 12, 60),
            "ドライブの準備が出来ていません．　マウスをクリックして下さい");
  acknowledge(rig);
  // The first block of 512 bytes arrived: six whole lines and part of one.
  EXPECT_EQ(rig.sheet_text(6, 0, 6), "line 6");
  EXPECT_EQ(rig.sheet_text(7, 0, 6), "line 7");
  EXPECT_EQ(rig.sheet_text(8, 0, 6), "      ");
  rig.machine().dos().fault = nullptr;

  // The part is not the file: the save asks for a name instead of
  // offering to write the part over the whole file, and the exit asks.
  click_save(rig);
  EXPECT_EQ(rig.screen_text(18, 12, 26), "ファイル名を入力して下さい");
  rig.type("\r");
  rig.click(kExitCell);
  EXPECT_EQ(rig.screen_text(18, 12, 24), "ファイルを保存しますか？");
  rig.click(18, 40, Btn::Right);
  ASSERT_TRUE(rig.exited());
  EXPECT_EQ(Rig::read_file(rig.data_path("f.txt")), file);
}

}  // namespace
}  // namespace pk::test

// The user parts library as the user runs it from its menu: 登録 appends a
// range of the sheet to plotkit.prt, 呼出し browses the parts in a ring and
// loads one into the paste buffer, 削除 rewrites the file without one; the
// file is never left half written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files/parts_record.h"
#include "parts_support.h"
#include "platform/dos_files.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

constexpr int kRecord = kPartRecordBytes;

struct RigHolder {
  Rig rig;
};

class PartsLibraryTest : public ::testing::Test, protected RigHolder, protected PartsMenu {
 protected:
  PartsLibraryTest() : PartsMenu{RigHolder::rig} {}
  void SetUp() override {
    rig.start();
    fill_pattern(rig);
  }
  // The plain files in the program directory but the library's lock file,
  // which stays for the next change: no temporary file stays.
  std::vector<std::string> program_files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(rig.program_dir()))
      if (e.is_regular_file() && e.path().filename() != "plotkit.lck")
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A record of a block of one code.
std::string record_filled(int width, int height, TextCode code) {
  PasteBuffer pb;
  pb.width = static_cast<uint16_t>(width);
  pb.height = static_cast<uint16_t>(height);
  pb.cells.fill(code);
  const PartImage image = part_image(pb);
  return std::string(image.begin(), image.end());
}

TEST_F(PartsLibraryTest, ALabelClickOutsideTheLabelDoesNothingAndTouchesNoDisk) {
  int calls = 0;
  rig.machine().dos().fault = [&](DosOp, std::string_view, int*) {
    ++calls;
    return 0;
  };
  open_menu(30);
  EXPECT_FALSE(menu_open());
  EXPECT_TRUE(in_palette_editor());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::PaletteEdit);
}

TEST_F(PartsLibraryTest, EachAddAppendsOneRecordOfTheChosenRange) {
  open_menu();
  ASSERT_TRUE(menu_open()) << rig.screen();
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::UserParts);
  EXPECT_EQ(rig.screen_text(18, 12, 18), "ユーザーパーツ機能");
  const Store before = sheet_snapshot(rig);

  add({2, 3}, {4, 7});  // lines 1 to 3, columns 3 to 7
  EXPECT_EQ(parts(), record_of(1, 3, 5, 3));
  EXPECT_EQ(rig.ed().paste.width, 5);
  EXPECT_EQ(rig.ed().paste.height, 3);
  EXPECT_EQ(rig.ed().paste.capture_mode, CaptureMode::Copy);
  EXPECT_EQ(sheet_snapshot(rig), before);
  expect_no_highlight(rig);
  EXPECT_EQ(rig.screen_row(24), std::string(80, ' '));

  // From the lower right corner to the upper left: the same block.
  add({4, 7}, {2, 3});
  ASSERT_EQ(parts().size(), 2u * kRecord);
  EXPECT_EQ(parts().substr(kRecord), record_of(1, 3, 5, 3));
  EXPECT_TRUE(menu_open());

  close_menu();
  EXPECT_FALSE(menu_open());
  EXPECT_TRUE(in_palette_editor());
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::PaletteEdit);
  EXPECT_EQ(rig.screen_text(24, 12, 18), "ユーザーパーツ機能");
}

// A right click while the end is chosen goes back to the start prompt; one
// at the start prompt ends the command with nothing written.
TEST_F(PartsLibraryTest, RightClicksInTheRangeChoiceCancelStepByStep) {
  open_menu();
  click(kAdd);
  EXPECT_NE(message().find("始点を選択して下さい"), std::string::npos);
  click({3, 3});
  EXPECT_NE(message().find("終点を選択して下さい"), std::string::npos);
  rig.move(5, 9);
  EXPECT_EQ(rig.screen_attr(4, 6), kAttrReverse);
  click({5, 9}, Btn::Right);
  EXPECT_NE(message().find("始点を選択して下さい"), std::string::npos);
  expect_no_highlight(rig);
  click({5, 9}, Btn::Right);
  EXPECT_FALSE(Rig::file_exists(parts_file()));
  EXPECT_EQ(rig.screen_row(24), std::string(80, ' '));
  EXPECT_TRUE(menu_open());
}

TEST_F(PartsLibraryTest, CallBrowsesInARingAndTheChosenPartPastesAsItStood) {
  Rig::write_file(parts_file(), record_of(1, 0, 3, 2) + record_of(20, 10, 4, 1));
  open_menu();
  click(kCall);
  EXPECT_EQ(rig.screen_text(24, 12, 24), "パーツ決定　　　次パーツ");
  EXPECT_EQ(rig.screen_code(2, 0), pattern_code(1, 0));
  EXPECT_EQ(rig.screen_code(3, 2), pattern_code(2, 2));
  EXPECT_EQ(rig.screen_code(2, 3), kBlankCell);
  click(kNext);
  EXPECT_EQ(rig.screen_code(2, 0), pattern_code(20, 10));
  EXPECT_EQ(rig.screen_code(3, 0), kBlankCell);
  click(kNext);
  EXPECT_EQ(rig.screen_code(2, 0), pattern_code(1, 0));
  click(kChoose);
  expect_window_shows_sheet(rig);
  EXPECT_EQ(rig.ed().paste.width, 3);
  EXPECT_EQ(rig.ed().paste.height, 2);
  EXPECT_TRUE(menu_open());
  close_menu();
  leave_palette_editor();

  // The paste stamps it at the pointer.
  rig.press_at(10, 40, Btn::Right);
  rig.release(Btn::Right);
  const int line = rig.ed().sheet.top_line + 10 - 2;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(rig.sheet_code(line + r, 40 + c), pattern_code(1 + r, c)) << r << "," << c;
}

// The part chosen with パーツ決定 goes to the system clipboard as text; a
// part only shown does not.
TEST_F(PartsLibraryTest, OnlyAChosenPartGoesToTheClipboard) {
  Rig::write_file(parts_file(), record_of(1, 0, 3, 2) + record_of(20, 10, 4, 1));
  auto text_of = [](int line, int col, int width, int height) {
    std::string out;
    for (int r = 0; r < height; ++r) {
      if (r > 0) out += '\n';
      for (int c = 0; c < width; ++c) out += static_cast<char>(pattern_code(line + r, col + c));
    }
    return out;
  };
  open_menu();
  click(kCall);
  click({10, 10}, Btn::Right);
  EXPECT_EQ(rig.machine().clipboard.generation, 0u);
  click(kCall);
  click(kNext);
  click(kChoose);
  EXPECT_EQ(rig.clipboard(), text_of(20, 10, 4, 1));
  click(kCall);
  click(kChoose);
  EXPECT_EQ(rig.clipboard(), text_of(1, 0, 3, 2));
}

TEST_F(PartsLibraryTest, ACancelledCallPutsTheBufferBack) {
  Rig::write_file(parts_file(), record_of(1, 0, 3, 2));
  PasteBuffer& pb = rig.ed().paste;
  pb.width = 2;
  pb.height = 1;
  pb.row_skip = 4;
  pb.cells[0] = 'A';
  pb.cells[1] = 'B';
  pb.capture_mode = CaptureMode::Copy;
  const PartImage before = part_image(pb);
  open_menu();
  click(kCall);
  click(kNext);
  click({10, 10}, Btn::Right);
  EXPECT_EQ(part_image(pb), before);
  expect_window_shows_sheet(rig);
  EXPECT_TRUE(menu_open());  // the cancel click does not also close the menu
}

TEST_F(PartsLibraryTest, DeleteKeepsTheOtherRecordsInOrder) {
  const std::string r1 = record_of(1, 0, 3, 2), r2 = record_of(5, 5, 2, 2),
                    r3 = record_of(9, 9, 6, 1);
  Rig::write_file(parts_file(), r1 + r2 + r3);
  const PartImage before = part_image(rig.ed().paste);
  open_menu();
  click(kDelete);
  EXPECT_EQ(rig.screen_text(24, 12, 24), "パーツ削除　　　次パーツ");
  click(kNext);
  EXPECT_EQ(rig.screen_code(2, 0), pattern_code(5, 5));
  click(kChoose);
  EXPECT_EQ(parts(), r1 + r3);
  EXPECT_EQ(part_image(rig.ed().paste), before);
  EXPECT_EQ(program_files(), std::vector<std::string>{"plotkit.prt"});
  expect_window_shows_sheet(rig);
}

// The last part goes as every other change goes, through the writer: the
// library stays, empty, with its mode (a read-only one is refused, see
// the writers' table), and holds no part to call or delete.
TEST_F(PartsLibraryTest, DeletingTheOnlyPartLeavesAnEmptyLibrary) {
  put_file(parts_file(), record_of(1, 0, 3, 2), 0640);
  open_menu();
  click(kDelete);
  click(kChoose);
  EXPECT_EQ(message(), "");
  ASSERT_TRUE(Rig::file_exists(parts_file()));
  EXPECT_EQ(parts(), "");
  EXPECT_EQ(facts(parts_file()).mode, 0640u);
  for (Cell command : {kCall, kDelete}) {
    click(command);
    EXPECT_EQ(message(), "ユーザーパーツファイルが存在しません．　マウスをクリックして下さい");
    click({10, 10});
    EXPECT_EQ(rig.screen_row(24), std::string(80, ' '));
    EXPECT_TRUE(menu_open());
  }
}

// Bytes after the last whole record: the call wraps to the first record
// there, and a delete or an add leaves them out of the new file.
TEST_F(PartsLibraryTest, JunkAfterTheLastRecordIsSkippedAndDropped) {
  const std::string r1 = record_of(1, 0, 3, 2), r2 = record_of(5, 5, 2, 2);
  const std::string junk(100, '\x7f');
  Rig::write_file(parts_file(), r1 + r2 + junk);
  open_menu();
  click(kCall);
  click(kNext);
  click(kNext);
  EXPECT_EQ(rig.screen_code(2, 0), pattern_code(1, 0));
  click({10, 10}, Btn::Right);

  add({2, 0}, {2, 1});
  EXPECT_EQ(parts(), r1 + r2 + record_of(1, 0, 2, 1));

  Rig::write_file(parts_file(), r1 + r2 + junk);
  click(kDelete);
  click(kChoose);
  EXPECT_EQ(parts(), r2);
}

// Files no registration makes: too short for one record, or a record that
// claims more than the window. Nothing waits forever, nothing reads past
// the buffer, the paste clips.
TEST_F(PartsLibraryTest, DamagedPartsFilesNeitherHangNorOverrun) {
  Rig::write_file(parts_file(), std::string(100, 'x'));
  open_menu();
  for (Cell command : {kCall, kDelete}) {
    click(command);
    EXPECT_EQ(message(), "ユーザーパーツファイルが存在しません．　マウスをクリックして下さい");
    click({10, 10});
  }
  EXPECT_EQ(parts(), std::string(100, 'x'));

  const std::string huge = record_filled(300, 40, 'W');
  Rig::write_file(parts_file(), huge);
  click(kCall);
  EXPECT_EQ(rig.screen_code(2, 79), 'W');
  EXPECT_EQ(rig.screen_code(5, 79), 'W');        // cell 3 x 300 + 79 lies in the buffer
  EXPECT_EQ(rig.screen_code(6, 0), kBlankCell);  // row 4 begins past it
  click(kChoose);
  EXPECT_EQ(rig.ed().paste.width, 300);
  close_menu();
  leave_palette_editor();
  rig.press_at(14, 70, Btn::Right);
  rig.release(Btn::Right);
  const int line = rig.ed().sheet.top_line + 14 - 2;
  EXPECT_EQ(rig.sheet_code(line, 79), 'W');
  EXPECT_EQ(rig.sheet_code(line + 1, 0), pattern_code(line + 1, 0));  // nothing wraps
}

TEST_F(PartsLibraryTest, AWholeWindowPartLosesItsLastCell) {
  open_menu();
  add({2, 0}, {16, 79});
  ASSERT_EQ(parts().size(), static_cast<size_t>(kRecord));
  const int top = rig.ed().sheet.top_line;
  const std::string stored = parts();
  const auto cell = [&](int i) {
    return static_cast<TextCode>(static_cast<uint8_t>(stored[6 + 2 * i]) |
                                 static_cast<uint8_t>(stored[7 + 2 * i]) << 8);
  };
  EXPECT_EQ(cell(0), pattern_code(top, 0));
  EXPECT_EQ(cell(1198), pattern_code(top + 14, 78));

  rig.ed().paste.cells[1199] = 'Z';
  click(kCall);
  click(kChoose);
  EXPECT_EQ(rig.ed().paste.cells[1198], pattern_code(top + 14, 78));
  EXPECT_EQ(rig.ed().paste.cells[1199], 'Z');
}

// Every failure the file services can report leaves the old parts file
// byte for byte, removes the temporary file and tells the user.
TEST_F(PartsLibraryTest, FailuresLeaveTheOldFileIntact) {
  const std::string one = record_of(1, 0, 3, 2);
  const std::string two = one + record_of(5, 5, 2, 2);
  struct Case {
    const char* what;
    DosOp op;
    int error;  // what the call reports
    int limit;  // the bytes a write gets to the file before it fails, or -1 for all
    Cell command;
    const std::string* file;  // the parts file before
    const char* message;
  };
  const char* access = "アクセス・エラーです．　　　　　　マウスをクリックして下さい";
  const char* no_room = "処理に必要なディスク容量が足りません．　マウスをクリックして下さい";
  const Case cases[] = {
      {"add: short write", DosOp::Write, kCriticalGeneral, 1000, kAdd, &two, access},
      {"add: write fails", DosOp::Write, kCriticalGeneral, -1, kAdd, &two, access},
      {"add: disk full", DosOp::Write, kDosDiskFull, 0, kAdd, &two, no_room},
      {"add: flush fails", DosOp::Commit, kCriticalGeneral, -1, kAdd, &two, access},
      {"add: close fails", DosOp::Close, kCriticalGeneral, -1, kAdd, &two, access},
      {"add: rename fails", DosOp::Rename, kCriticalGeneral, -1, kAdd, &two, access},
      {"add: write-protected", DosOp::Create, kCriticalWriteProtected, -1, kAdd, &two, access},
      {"delete: short write", DosOp::Write, kCriticalGeneral, 1000, kDelete, &two, access},
      {"delete: rename fails", DosOp::Rename, kCriticalGeneral, -1, kDelete, &two, access},
      {"delete the last: rename fails", DosOp::Rename, kCriticalGeneral, -1, kDelete, &one, access},
      {"call: parts file not opened", DosOp::Open, kCriticalGeneral, -1, kCall, &two,
       "ユーザーパーツファイルが存在しません．　マウスをクリックして下さい"},
  };
  open_menu();
  for (const auto& c : cases) {
    Rig::write_file(parts_file(), *c.file);
    rig.machine().dos().fault = [&c](DosOp op, std::string_view path, int* limit) {
      if (op != c.op || path.find("plotkit.prt") == std::string_view::npos) return 0;
      if (c.limit >= 0) *limit = c.limit;
      return c.error;
    };
    click(c.command);
    if (c.command.col == kAdd.col) {
      click({2, 0});
      click({3, 3});
    } else if (c.command.col == kDelete.col) {
      click(kChoose);
    }
    EXPECT_EQ(message(), c.message) << c.what;
    click({10, 10});
    rig.machine().dos().fault = nullptr;
    EXPECT_EQ(parts(), *c.file) << c.what;
    EXPECT_EQ(program_files(), std::vector<std::string>{"plotkit.prt"}) << c.what;
    EXPECT_TRUE(menu_open()) << c.what;
  }
}

TEST_F(PartsLibraryTest, TooLittleFreeSpaceWritesNothing) {
  const std::string old = record_of(1, 0, 3, 2);
  Rig::write_file(parts_file(), old);
  open_menu();
  const char* no_room = "処理に必要なディスク容量が足りません．　マウスをクリックして下さい";
  rig.machine().dos().free_space_override = kRecord - 1;
  click(kAdd);
  EXPECT_EQ(message(), no_room);
  click({10, 10});
  // The copy of a one-record file needs three units of 1,024 bytes.
  rig.machine().dos().free_space_override = 3 * 1024 - 1;
  click(kDelete);
  EXPECT_EQ(message(), no_room);
  click({10, 10});
  EXPECT_EQ(parts(), old);
  EXPECT_TRUE(menu_open());
}

TEST_F(PartsLibraryTest, AFailedDriveProbeOffersRetryOrAbort) {
  int probes = 0;
  rig.machine().dos().fault = [&](DosOp op, std::string_view path, int*) {
    if (op != DosOp::Create || path != "P:\\plotkit.tmp") return 0;
    return ++probes <= 2 ? kCriticalNotReady : 0;
  };
  open_menu();
  EXPECT_EQ(rig.screen_text(24, 4, 72),
            "パーツファイルのドライブ異常です．　再試行：左クリック　中断：右クリック");
  click({10, 10});  // retry: fails again
  EXPECT_EQ(probes, 2);
  click({10, 10}, Btn::Right);
  EXPECT_FALSE(menu_open());
  EXPECT_EQ(rig.screen_text(24, 12, 18), "ユーザーパーツ機能");
  EXPECT_EQ(rig.screen_text(24, 0, 12), std::string(12, ' '));
  EXPECT_TRUE(in_palette_editor());
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::PaletteEdit);

  open_menu();  // the third probe succeeds
  EXPECT_TRUE(menu_open());
  EXPECT_FALSE(Rig::file_exists(rig.program_dir() + "/plotkit.tmp"));
}

}  // namespace
}  // namespace pk::test

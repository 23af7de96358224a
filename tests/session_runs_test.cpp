// Sessions that span the end of the program: the save offered at 終　了 on
// an edited sheet, cancelled from inside a tool and then done; and the info
// file carrying the data directory through two more runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "cut_support.h"
#include "session_support.h"
#include "stamping_support.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

TEST(EndOfSession, SaveCancelledInsideAToolThenSavedAndEnded) {
  Rig rig;
  rig.start();
  const FrameShot frame = frame_shot(rig);
  pick(rig, MenuItem::LargeCrossing);
  rig.drag({{5, 10}, {6, 12}});
  const Store drawn = sheet_snapshot(rig);

  // 終　了 from inside the crossing tool: save, then Return alone.
  rig.click(kExitCell);
  EXPECT_EQ(rig.screen_text(18, 12, 24), "ファイルを保存しますか？");
  rig.click(18, 40);
  EXPECT_EQ(rig.screen_text(18, 12, 26), "ファイル名を入力して下さい");
  rig.type("\r");
  ASSERT_FALSE(rig.exited());
  EXPECT_TRUE(at_rest(rig, frame));
  EXPECT_EQ(sheet_snapshot(rig), drawn);

  // The crossing tool is gone: a left click in the window types text.
  rig.click(12, 40);
  rig.type("交番\r");
  EXPECT_EQ(rig.sheet_text(11, 40, 4), "交番");

  // 終　了 again, this time saved under a name.
  rig.click(kExitCell);
  rig.click(18, 40);
  rig.type("cross.txt\r");
  EXPECT_EQ(rig.screen_text(18, 12, 8), "保存終了");
  acknowledge(rig);
  ASSERT_TRUE(rig.exited());
  EXPECT_EQ(Rig::read_file(rig.data_path("cross.txt")), expected_map_file(rig));
  EXPECT_EQ(rig.exit_code(), 0);
}

TEST(EndOfSession, OfferedNameChangedThenCancelledAtTheExitKeepsTheEditorAndTheFile) {
  Rig rig;
  Rig::write_file(rig.data_path("old.txt"), map_line("old") + "\x1a");
  rig.start({"old.txt"});
  const FrameShot frame = frame_shot(rig);
  open_cut_tool(rig);
  rig.click(2, 1);  // erases the "l" of sheet line 1
  rig.click(kExitCell);
  rig.click(18, 40);              // save
  rig.click(18, 40, Btn::Right);  // 変更
  rig.type("\r");                 // no name: stay
  ASSERT_FALSE(rig.exited());
  EXPECT_TRUE(at_rest(rig, frame));
  EXPECT_EQ(Rig::read_file(rig.data_path("old.txt")), map_line("old") + "\x1a");

  rig.click(kExitCell);
  rig.click(18, 40);  // save
  rig.click(18, 40);  // Ok: the offered name
  acknowledge(rig);
  ASSERT_TRUE(rig.exited());
  EXPECT_EQ(Rig::read_file(rig.data_path("old.txt")), map_line("o d") + "\x1a");
}

// Runs the editor once over the same program and data directories.
struct EditorRun {
  explicit EditorRun(const std::string& program_dir_from, const std::string& data_dir_from) {
    for (const auto& e : std::filesystem::directory_iterator(program_dir_from))
      std::filesystem::copy(e.path(), rig.program_dir() + "/" + e.path().filename().string(),
                            std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy(data_dir_from, rig.data_dir(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
  }
  EditorRun() = default;
  Rig rig;
};

TEST(EndOfSession, TheDataDirectoryOutlivesTwoRunsThroughTheInfoFile) {
  // First run: the data directory set with the right button on セーブ.
  EditorRun first;
  std::filesystem::create_directory(first.rig.data_path("maps"));
  first.rig.start();
  first.rig.click(menu_cell(MenuItem::Save), Btn::Right);
  first.rig.type("maps\r");
  first.rig.click(kExitCell);
  ASSERT_TRUE(first.rig.exited());
  const std::string info_path = first.rig.program_dir() + "/plotkit.usr";
  ASSERT_TRUE(Rig::file_exists(info_path));
  const std::string info = Rig::read_file(info_path);
  ASSERT_EQ(info.size(), 98u);

  // Second run: a map saved lands in that directory.
  EditorRun second(first.rig.program_dir(), first.rig.data_dir());
  second.rig.start();
  second.rig.click(5, 0);
  second.rig.type("駅\r");
  click_save(second.rig);
  EXPECT_EQ(second.rig.screen_text(18, 40, 5), "maps\\");
  second.rig.type("a.txt\r");
  acknowledge(second.rig);
  EXPECT_EQ(Rig::read_file(second.rig.data_path("maps/a.txt")), expected_map_file(second.rig));
  second.rig.click(kExitCell);
  ASSERT_TRUE(second.rig.exited());
  EXPECT_EQ(Rig::read_file(second.rig.program_dir() + "/plotkit.usr"), info);

  // Third run: the command-line name is looked up there too.
  EditorRun third(second.rig.program_dir(), second.rig.data_dir());
  third.rig.start({"a.txt"});
  EXPECT_EQ(third.rig.sheet_text(4, 0, 2), "駅");
  third.rig.click(kExitCell);
  EXPECT_TRUE(third.rig.exited());
}

}  // namespace
}  // namespace pk::test

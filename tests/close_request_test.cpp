// The window's close button as the editor takes it: never an answer to the
// question that is open. Wherever the editor waits, a close ends what runs
// (a question declined, a prompt left empty, a page or panel shut) and then
// the program ends as 終　了 would, asking first about an edited sheet.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "text_file_support.h"

namespace pk::test {
namespace {

const std::string kSaveQuestion = "ファイルを保存しますか？";

class CloseRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    Rig::write_file(rig.data_path("town.txt"), map_file);
    rig.machine().host_set_runner([this](const ProgramRequest& r) {
      runs.push_back(r);
      // The user's editor adds a line to the map.
      if (!r.command.empty()) Rig::write_file(rig.data_path("town.txt"), edited_file);
      return 0;
    });
    rig.start({"town.txt"});
  }

  const std::string map_file = map_line("ABC") + "\x1a";
  const std::string edited_file = map_line("ABC") + map_line("EDITED") + "\x1a";
  Rig rig;
  std::vector<ProgramRequest> runs;
};

struct Wait {
  const char* name;
  std::function<void(Rig&)> open;
  const char* shown;  // what row 18 or 24 shows while it waits
};

// Each way into a wait, from a loaded and unedited town.txt.
const Wait kWaits[] = {
    {"main loop", [](Rig&) {}, ""},
    {"road tool's direction box", [](Rig& r) { r.click(menu_cell(MenuItem::LargeRoad)); }, "縦"},
    {"erase-all question",
     [](Rig& r) {
       r.click(20, 74);  // カット
       r.click(18, 12);  // 全消去
     },
     "編集データを全部消去します"},
    {"range selection's end point",
     [](Rig& r) {
       r.click(20, 74);
       r.click(18, 22);  // 範囲指定
       r.click(5, 5);
     },
     "終点を選択して下さい"},
    {"external editor question", [](Rig& r) { r.click(kExitCell, Btn::Right); },
     "エディタを起動しますか？"},
    {"editor name prompt",
     [](Rig& r) {
       r.click(kExitCell, Btn::Right);
       r.click(10, 40);
     },
     "起動するエディタ名を入力して下さい"},
    {"reload question",
     [](Rig& r) {
       r.click(kExitCell, Btn::Right);
       r.click(10, 40);
       r.type("myedit\r");
     },
     "ファイルを再ロードしますか？"},
    {"character input",
     [](Rig& r) {
       r.click(5, 10);
       r.type("xyz");
     },
     "文字入力モード"},
    {"help page", [](Rig& r) { r.click(kHelpBox.row, kHelpBox.first_col + 1); }, ""},
    {"lock selection", [](Rig& r) { r.click(kLockBox.row, kLockBox.first_col + 1); },
     "固定させたい垂直位置"},
    {"load name prompt", [](Rig& r) { click_load(r); }, "ファイル名を入力して下さい"},
    {"filer",
     [](Rig& r) {
       click_load(r);
       r.type("*.txt\r");
     },
     "ファイル選択"},
    {"save offer", [](Rig& r) { click_save(r); }, "保存ファイル名"},
    {"palette editor", [](Rig& r) { r.click(22, 46, Btn::Right); }, ""},
    {"colour panel",
     [](Rig& r) {
       r.click(22, 45);
       r.click(24, 4);
     },
     ""},
    {"layout view",
     [](Rig& r) {
       r.click(22, 45);
       r.click(24, 70);
     },
     ""},
};

TEST(CloseRequestAtAWait, EndsAsTheEndItemWouldAndKeepsTheSheet) {
  const std::string map_file = map_line("ABC") + "\x1a";
  const std::string edited_file = map_line("ABC") + map_line("EDITED") + "\x1a";
  for (const Wait& w : kWaits) {
    SCOPED_TRACE(w.name);
    Rig one;
    Rig::write_file(one.data_path("town.txt"), map_file);
    int programs_run = 0;
    one.machine().host_set_runner([&](const ProgramRequest& r) {
      ++programs_run;
      if (!r.command.empty()) Rig::write_file(one.data_path("town.txt"), edited_file);
      return 0;
    });
    one.start({"town.txt"});
    w.open(one);
    ASSERT_FALSE(one.exited());
    const std::string screen = one.screen();
    EXPECT_NE(screen.find(w.shown), std::string::npos) << screen;
    const int programs_before = programs_run;

    one.close_window();
    // Nothing was answered yes: the sheet is the file, so the exit asks
    // nothing and the program has ended.
    EXPECT_EQ(one.sheet_text(1, 0, 3), "ABC");
    EXPECT_EQ(one.sheet_text(2, 0, 6), "      ");
    EXPECT_TRUE(one.exited()) << one.screen();
    EXPECT_EQ(one.exit_code(), 0);
    EXPECT_EQ(programs_run, programs_before) << "no program started by the close";
  }
}

// With an edited sheet the close ends the tool and asks about saving, as
// 終　了 does; the question itself is not answered by another close.
TEST_F(CloseRequest, AnEditedSheetIsOfferedForSavingAndASecondCloseAnswersNothing) {
  rig.click(5, 10);
  rig.type("new\r");
  rig.click(20, 74);  // カット
  rig.click(18, 12);  // 全消去's question
  rig.close_window();
  EXPECT_EQ(rig.sheet_text(4, 10, 3), "new");
  EXPECT_EQ(rig.sheet_text(1, 0, 3), "ABC");
  ASSERT_FALSE(rig.exited());
  EXPECT_EQ(rig.screen_text(18, 12, 24), kSaveQuestion);

  rig.close_window();
  ASSERT_FALSE(rig.exited()) << "the save question still waits";
  EXPECT_EQ(rig.screen_text(18, 12, 24), kSaveQuestion);
  rig.click(10, 40);  // yes: the name is offered
  rig.close_window();
  EXPECT_EQ(prompt_line(rig).substr(0, 21), "保存ファイル名");
  rig.click(10, 40);  // Ok
  acknowledge(rig);
  EXPECT_TRUE(rig.exited());
  EXPECT_EQ(Rig::read_file(rig.data_path("town.txt")),
            map_line("ABC") + map_line("") + map_line("") + map_line("          new") + "\x1a");
}

// A save offered from the exit and then cancelled at the name returns to
// the editor, as it does after 終　了; the pointer reaches the menu again
// even when the close came in a tool that held it to the edit window.
TEST_F(CloseRequest, ACancelledSaveReturnsToTheEditorWithThePointerFree) {
  rig.click(5, 10);
  rig.type("new\r");
  rig.click(20, 74);
  rig.click(18, 22);  // 範囲指定: the pointer is held to the edit window
  rig.close_window();
  ASSERT_EQ(rig.screen_text(18, 12, 24), kSaveQuestion);
  rig.click(10, 40);
  rig.click(10, 40, Btn::Right);  // 変更: a name is asked for
  rig.type("\r");                 // and none given
  ASSERT_FALSE(rig.exited());
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  EXPECT_EQ(rig.machine().mouse.y_max_px, kGraphicsHeightPx - 1);
  rig.click(kExitCell);
  EXPECT_EQ(rig.screen_text(18, 12, 24), kSaveQuestion);
  rig.click(10, 40, Btn::Right);
  EXPECT_TRUE(rig.exited());
  EXPECT_EQ(Rig::read_file(rig.data_path("town.txt")), map_file);
}

// A drag under way is the user's: the piece goes down where the button is
// let go, then the close runs the exit.
TEST_F(CloseRequest, ADragInProgressEndsFirst) {
  rig.click(menu_cell(MenuItem::LargeRoad));
  rig.click(18, 16);  // 横
  rig.press_at(8, 20);
  rig.move(8, 30);
  rig.close_window();
  ASSERT_FALSE(rig.exited());
  const std::string blank_line(80, ' ');
  EXPECT_EQ(rig.sheet_text(7, 0, 80), blank_line);  // screen row 8
  rig.release();
  EXPECT_NE(rig.sheet_text(7, 0, 80), blank_line) << "the road is down";
  EXPECT_EQ(rig.screen_text(18, 12, 24), kSaveQuestion);
  EXPECT_TRUE(runs.empty());
}

}  // namespace
}  // namespace pk::test

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "rig.h"

namespace pk::test {
namespace {

const char* const kSaveQuestion =
    "ファイルを保存しますか？　Ｙｅｓ：左クリック　Ｎｏ：右クリック    ";

// The two ways a user ends the editor from the main loop; the click is held
// longer than a pause, as a person's click is.
struct Way {
  const char* name;
  std::function<void(Rig&)> end;
};
const Way kWays[] = {
    {"ESC", [](Rig& rig) { rig.esc(); }},
    {"end item", [](Rig& rig) { rig.click(kExitCell, Btn::Left, 300); }},
};

// A person answers a question a moment after it shows, with a click that
// lasts longer than a pause.
void answer(Rig& rig, Btn b) {
  rig.wait_ms(200);
  rig.click(10, 40, b, 300);
}

bool logo_cleared(Machine& m) {
  for (int y = 0; y < 16; ++y)
    for (int b = 70; b < 80; ++b)
      for (uint16_t seg : {kPlaneBlue, kPlaneRed, kPlaneGreen})
        if (m.plane_read(seg, y * 80 + b) != 0) return false;
  return true;
}

void expect_ended(Rig& rig) {
  ASSERT_TRUE(rig.exited());
  EXPECT_EQ(rig.exit_code(), 0);
  EXPECT_EQ(rig.screen_row(1), "          Good by ! Enjoy your life." + std::string(44, ' '));
  EXPECT_EQ(rig.screen_row(0), std::string(80, ' '));
  EXPECT_EQ(rig.screen_row(22), std::string(80, ' '));
  EXPECT_FALSE(rig.machine().mouse.pointer_shown);
  EXPECT_TRUE(rig.machine().console.cursor_visible);
  EXPECT_TRUE(rig.machine().console.function_keys_shown);
  EXPECT_TRUE(logo_cleared(rig.machine()));
}

}  // namespace

TEST(Exit, UneditedSheetEndsWithoutQuestion) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    Rig rig;
    rig.start();
    ASSERT_FALSE(logo_cleared(rig.machine()));
    way.end(rig);
    expect_ended(rig);
    // Settings equal to the defaults create no info file.
    EXPECT_FALSE(Rig::file_exists(rig.program_dir() + "/plotkit.usr"));
  }
}

// An edited sheet is offered for saving; the right button ends without a
// save. The click on the end item does not answer the question it opened.
TEST(Exit, EditedSheetRightButtonEndsWithoutSaving) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    Rig rig;
    rig.start();
    rig.set_sheet_text(3, 10, "X");
    way.end(rig);
    ASSERT_FALSE(rig.exited());
    EXPECT_EQ(rig.screen_text(18, 12, 66), kSaveQuestion);
    EXPECT_EQ(rig.screen_text(24, 0, 77), std::string(77, ' '));
    EXPECT_EQ(rig.screen_text(22, 72, 6), "終　了");
    answer(rig, Btn::Right);
    expect_ended(rig);
    EXPECT_TRUE(std::filesystem::is_empty(rig.data_dir())) << "nothing is saved";
  }
}

// Only the 57 lines count as edits: the overflow lines do not.
TEST(Exit, OverflowLinesAreNoEdit) {
  Rig rig;
  rig.start();
  rig.ed().sheet.at(60, 5) = 'Q';
  rig.esc();
  EXPECT_TRUE(rig.exited());
}

// A sheet changed and changed back is no edit either.
TEST(Exit, SheetChangedBackIsNoEdit) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(57, 79, "Z");
  rig.set_sheet_text(57, 79, " ");
  rig.click(kExitCell, Btn::Left, 300);
  EXPECT_TRUE(rig.exited());
}

// Saving from the offer: the name is asked for; Return alone cancels the
// save and the exit, and the editor goes on with the sheet as it was.
TEST(Exit, SaveCancelledWithReturnStaysInEditor) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(3, 10, "X");
  rig.click(18, 0);  // scroll down and back up: the window shows the edit
  rig.click(0, 0);
  ASSERT_EQ(rig.screen_text(4, 10, 1), "X");
  std::vector<std::string> window;
  for (int row = 2; row <= 16; ++row) window.push_back(rig.screen_row(row));

  rig.click(kExitCell, Btn::Left, 300);
  ASSERT_EQ(rig.screen_text(18, 12, 66), kSaveQuestion);
  answer(rig, Btn::Left);
  ASSERT_FALSE(rig.exited());
  EXPECT_EQ(rig.screen_text(18, 12, 26), "ファイル名を入力して下さい");
  rig.type("\r");
  ASSERT_FALSE(rig.exited());
  EXPECT_EQ(rig.sheet_text(3, 10, 1), "X");
  for (int row = 2; row <= 16; ++row) EXPECT_EQ(rig.screen_row(row), window[row - 2]) << row;
  EXPECT_EQ(rig.screen_text(22, 64, 6), "セーブ");
  EXPECT_EQ(rig.screen_attr(22, 64), kAttrNormal);
  EXPECT_EQ(rig.ed().dispatch.menu_item, MenuItem::None);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);

  // The main loop runs on: the end item asks again.
  rig.click(kExitCell, Btn::Left, 300);
  ASSERT_FALSE(rig.exited());
  EXPECT_EQ(rig.screen_text(18, 12, 66), kSaveQuestion);
  answer(rig, Btn::Right);
  expect_ended(rig);
}

// 終　了 clicked while a tool waits: a save cancelled from the offer drops
// the tool with the exit, and the main loop takes the next click.
TEST(Exit, SaveCancelledFromInsideAToolReturnsToTheMainLoop) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> open_tool;
  } cases[] = {
      {"cut tool", [](Rig& rig) { rig.click(menu_cell(MenuItem::Cut)); }},
      {"road tool in its direction box",
       [](Rig& rig) { rig.click(menu_cell(MenuItem::NormalRoad)); }},
      {"road tool placing pieces",
       [](Rig& rig) {
         rig.click(menu_cell(MenuItem::NormalRoad));
         rig.click(18, 16);  // 横
       }},
      {"house tool", [](Rig& rig) { rig.click(menu_cell(MenuItem::NormalHouse)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    rig.set_sheet_text(3, 10, "X");
    std::vector<std::string> frame;
    for (int row = 17; row <= 24; ++row) frame.push_back(rig.screen_row(row));
    c.open_tool(rig);
    ASSERT_NE(rig.ed().dispatch.tool_mode, ToolMode::None);

    rig.click(kExitCell, Btn::Left, 300);
    ASSERT_EQ(rig.screen_text(18, 12, 66), kSaveQuestion);
    answer(rig, Btn::Left);
    rig.type("\r");
    ASSERT_FALSE(rig.exited());
    EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
    EXPECT_EQ(rig.ed().dispatch.tool_active, 0);
    // The tool's box and its reversed label are gone with it.
    for (int row = 17; row <= 24; ++row) EXPECT_EQ(rig.screen_row(row), frame[row - 17]) << row;

    // A click on the sheet is the main loop's: character input, where the
    // tool would have erased the cell or placed a piece.
    rig.click(4, 10);
    EXPECT_EQ(rig.screen_text(18, 12, 14), "文字入力モード");
    rig.type("\r");
    EXPECT_EQ(rig.sheet_text(3, 10, 1), "X");
    EXPECT_EQ(rig.sheet_text(3, 0, 20), std::string(10, ' ') + "X" + std::string(9, ' '));

    rig.click(kExitCell, Btn::Left, 300);
    ASSERT_EQ(rig.screen_text(18, 12, 66), kSaveQuestion);
    answer(rig, Btn::Right);
    expect_ended(rig);
  }
}

// Saving from the offer with a typed name writes the file and ends.
TEST(Exit, SaveWithNameThenEnd) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(1, 0, "AB");
  rig.esc();
  ASSERT_EQ(rig.screen_text(18, 12, 66), kSaveQuestion);
  answer(rig, Btn::Left);
  rig.type("out.txt\r");
  ASSERT_FALSE(rig.exited()) << "the end of the save waits for a click";
  answer(rig, Btn::Left);
  expect_ended(rig);
  EXPECT_EQ(Rig::read_file(rig.data_path("out.txt")), "AB" + std::string(76, ' ') + "\r\n\x1a");
}

// A file loaded from the command line and edited is saved back under its
// name when the offered name is taken.
TEST(Exit, SaveUnderTheLoadedName) {
  Rig rig;
  Rig::write_file(rig.data_path("town.txt"), "AB" + std::string(76, ' ') + "\r\n\x1a");
  rig.start({"town.txt"});
  ASSERT_EQ(rig.sheet_text(1, 0, 2), "AB");
  rig.set_sheet_text(2, 0, "CD");
  rig.click(kExitCell, Btn::Left, 300);
  ASSERT_EQ(rig.screen_text(18, 12, 66), kSaveQuestion);
  answer(rig, Btn::Left);
  answer(rig, Btn::Left);  // Ok: the name offered
  answer(rig, Btn::Left);  // the save's closing message
  expect_ended(rig);
  EXPECT_EQ(Rig::read_file(rig.data_path("town.txt")),
            "AB" + std::string(76, ' ') + "\r\n" + "CD" + std::string(76, ' ') + "\r\n\x1a");
}

}  // namespace pk::test

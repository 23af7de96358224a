// Every wait that a click opens, opened with clicks of the lengths a hand
// makes: the wait shows its question and takes nothing from the click
// that opened it, which is still down when the wait begins.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "palette_support.h"
#include "rig.h"

namespace pk::test {
namespace {

// One row of the table: how to reach the click, the click itself, and the check made once it is
// over. `before` may be null, in which case the click is made straight from the state the test
// body sets up.
struct Opener {
  const char* name;
  std::function<void(Rig&)> before;  // what leads up to the opening click
  // Row first, then column: {18, 50} is row 18, column 50.
  Cell at;
  Btn button;
  // True when the wait stands as it opened; the message says what it took.
  std::function<::testing::AssertionResult(const Rig&)> waiting;
};

// The row holds `text` from column `col` on.
::testing::AssertionResult shows(const Rig& rig, int row, int col, const std::string& text) {
  // Reads to the right edge of the screen and accepts the text anywhere in that stretch, so
  // padding in front of it does no harm.
  const std::string seen = rig.screen_text(row, col, 80 - col);
  if (seen.find(text) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << row << " shows " << seen;
}

::testing::AssertionResult window_unmarked(const Rig& rig) {
  // Rows 2 to 16 are the edit window. A corner taken from the opening click would show here as a
  // changed attribute.
  for (int row = 2; row <= 16; ++row)
    for (int col = 0; col < 80; ++col)
      if (rig.screen_attr(row, col) != kAttrNormal)
        return ::testing::AssertionFailure() << "cell " << row << "," << col << " is marked";
  return ::testing::AssertionSuccess();
}

// The X makes the sheet differ from its snapshot, without which the exit item ends the program
// unasked. It is also the marker that EraseAll and LayoutView look for afterwards.
void edited_sheet(Rig& rig) {
  rig.set_sheet_text(3, 10, "X");
  rig.wait_ms(10);
}
// Two steps: the right click opens the palette editor, and the click on row 24 goes from there to
// the parts menu. The PartsMenu row does only the first step, since the second is the click it
// tests.
void parts_menu(Rig& rig) {
  rig.click(kSubMenuItem.row, kSubMenuItem.col, Btn::Right);
  rig.click(24, 15);
}
void with_map(Rig& rig) {
  // One line of 78 characters, then the DOS end-of-file byte 1Ah.
  Rig::write_file(rig.data_path("map.txt"), std::string(78, 'm') + "\r\n\x1a");
}

const std::string kStartPrompt = "始点を選択して下さい";

const Opener kOpeners[] = {
    {"AddPart", parts_menu, {18, 50}, Btn::Left,
     [](const Rig& rig) {
       // Both halves count: the prompt must still ask for the start point, and no cell may be
       // marked yet.
       auto r = shows(rig, 24, 12, kStartPrompt);
       return r ? window_unmarked(rig) : r;
     }},
    {"CallPartWithoutFile", parts_menu, {18, 40}, Btn::Left,
     [](const Rig& rig) { return shows(rig, 24, 12, "ユーザーパーツファイルが存在しません"); }},
    {"DeletePartWithoutFile", parts_menu, {18, 60}, Btn::Left,
     [](const Rig& rig) { return shows(rig, 24, 12, "ユーザーパーツファイルが存在しません"); }},
    {"EraseAll", [](Rig& rig) { rig.click(menu_cell(MenuItem::Cut)); }, {18, 13}, Btn::Left,
     [](const Rig& rig) {
       auto r = shows(rig, 24, 10, "編集データを全部消去します");
       // Tested only when the prompt is there, so a missing prompt keeps its own failure message.
       if (r && rig.sheet_text(3, 10, 1) != "X") return ::testing::AssertionFailure() << "erased";
       return r;
     }},
    {"SelectRange", [](Rig& rig) { rig.click(menu_cell(MenuItem::Cut)); }, {18, 22}, Btn::Left,
     [](const Rig& rig) {
       auto r = shows(rig, 24, 12, kStartPrompt);
       return r ? window_unmarked(rig) : r;
     }},
    {"RoadDirectionBox", nullptr, menu_cell(MenuItem::LargeRoad), Btn::Left,
     [](const Rig& rig) {
       if (rig.ed().dispatch.tool_mode != ToolMode::Road)
         return ::testing::AssertionFailure() << "no road tool";
       return shows(rig, 18, 12, "縦");
     }},
    {"ExitQuestion", nullptr, kExitCell, Btn::Left,
     [](const Rig& rig) {
       // Checked first, because an ended program means the question was answered or never asked.
       if (rig.exited()) return ::testing::AssertionFailure() << "ended";
       return shows(rig, 18, 12, "ファイルを保存しますか");
     }},
    {"LoadOverEdits", nullptr, menu_cell(MenuItem::Load), Btn::Left,
     [](const Rig& rig) { return shows(rig, 18, 12, "編集内容が破棄されます"); }},
    {"SaveOffersTheName",
     [](Rig& rig) {
       // The sheet is already edited here, so loading first asks about the edits. After the load
       // the X is put back, so that saving starts from a changed sheet.
       rig.click(menu_cell(MenuItem::Load));
       rig.click(10, 40);  // the edits may go
       rig.type("map.txt\r");
       rig.click(10, 40);  // 読み込み終了
       edited_sheet(rig);
     },
     menu_cell(MenuItem::Save), Btn::Left,
     [](const Rig& rig) { return shows(rig, 18, 12, "保存ファイル名"); }},
    {"EditorLaunchQuestion",
     [](Rig& rig) {
       rig.click(menu_cell(MenuItem::Load));
       rig.click(10, 40);
       rig.type("map.txt\r");
       rig.click(10, 40);
     },
     kExitCell, Btn::Right,
     [](const Rig& rig) { return shows(rig, 18, 2, "エディタを起動しますか"); }},
    {"HelpViewer", nullptr, {0, 8}, Btn::Left,
     [](const Rig& rig) {
       if (rig.ed().dispatch.help_guard != 0xFF) return ::testing::AssertionFailure() << "closed";
       if (rig.ed().help.page != 0)
         return ::testing::AssertionFailure() << "turned to page " << rig.ed().help.page;
       return ::testing::AssertionSuccess();
     }},
    {"LockSelection", nullptr, {0, 12}, Btn::Left,
     [](const Rig& rig) {
       if (rig.ed().dispatch.tool_mode != ToolMode::LockSelect)
         return ::testing::AssertionFailure() << "not selecting";
       // One click on the box gives V-Lock. H-Lock here would mean the same press was counted
       // twice.
       if (rig.ed().lock.mode != kLockVertical)
         return ::testing::AssertionFailure() << "lock mode " << int(rig.ed().lock.mode);
       return ::testing::AssertionSuccess();
     }},
    {"LayoutView", open_sub_menu, {24, 70}, Btn::Left,
     [](const Rig& rig) {
       if (rig.ed().dispatch.tool_mode != ToolMode::LayoutView)
         return ::testing::AssertionFailure() << "no layout view";
       if (rig.sheet_text(3, 10, 1) != "X") return ::testing::AssertionFailure() << "shifted";
       return ::testing::AssertionSuccess();
     }},
    {"ColourPanel", open_sub_menu, {24, 4}, Btn::Left,
     [](const Rig& rig) { return shows(rig, 18, 2, "緑色"); }},
    {"PaletteEditor", nullptr, kSubMenuItem, Btn::Right,
     [](const Rig& rig) {
       if (rig.ed().dispatch.tool_mode != ToolMode::PaletteEdit)
         return ::testing::AssertionFailure() << "no palette editor";
       return shows(rig, 18, 6, "半角");
     }},
    {"PartsMenu", [](Rig& rig) { rig.click(kSubMenuItem.row, kSubMenuItem.col, Btn::Right); },
     {24, 15}, Btn::Left,
     [](const Rig& rig) { return shows(rig, 18, 39, "呼出し"); }},
    {"LineEndPoint",
     [](Rig& rig) {
       // The tested click is itself the start point, so the wait it opens is the one for the end
       // point.
       open_sub_menu(rig);
       rig.click(kLineLabel.row, kLineLabel.col);
       choose_entry(rig, 4);
     },
     {5, 10}, Btn::Left,
     [](const Rig& rig) { return shows(rig, 24, 32, "終点を選択して下さい"); }},
};

class OpeningClick : public ::testing::TestWithParam<Opener> {};

TEST_P(OpeningClick, IsNotTakenByTheWaitItOpens) {
  const Opener& o = GetParam();
  // Each length gets a fresh rig, so nothing left by one click can hide or cause a failure in the
  // next.
  for (int hold_ms : {50, 100, 150}) {
    SCOPED_TRACE(hold_ms);
    Rig rig;
    with_map(rig);
    rig.start();
    edited_sheet(rig);
    // Calling an empty std::function would throw, and rows with a null `before` hold one.
    if (o.before) o.before(rig);
    rig.click(o.at, o.button, hold_ms);
    // Time after the release for a late reaction to show before the state is judged.
    rig.wait_ms(300);
    EXPECT_TRUE(o.waiting(rig));
  }
}

// The row names become test names, so they must be unique and use only letters, digits and
// underscores. The Waits prefix keeps this suite apart from the plain OpeningClick test below.
INSTANTIATE_TEST_SUITE_P(Waits, OpeningClick, ::testing::ValuesIn(kOpeners),
                         [](const auto& tc) { return std::string(tc.param.name); });

// 登録 opened with a click a hand makes stores the range the two corner
// clicks give, not one that starts where the opening click was held.
TEST(OpeningClick, AddPartStoresTheRangeOfItsTwoCornerClicks) {
  Rig rig;
  rig.start();
  parts_menu(rig);
  rig.click(18, 50, Btn::Left, 150);  // 登録
  // Corners at columns 10 and 11 of the same row, both included, give a range 2 wide and 1 high.
  rig.click(5, 10);
  rig.click(5, 11);
  const std::string file = Rig::read_file(rig.program_dir() + "/plotkit.prt");
  ASSERT_EQ(file.size(), 2404u);
  // Width 2 and height 1 as 16-bit words, low byte first. The explicit length 4 is needed because
  // the literal contains zero bytes and would otherwise end after the first byte.
  EXPECT_EQ(file.substr(0, 4), std::string("\x02\x00\x01\x00", 4));
}

}  // namespace
}  // namespace pk::test

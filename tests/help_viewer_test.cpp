#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/help_pages.h"
#include "cut_support.h"
#include "lock_support.h"
#include "stamping_support.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

// What a page title row shows: two spaces and the title.
std::string title_of(const Rig& rig) { return rig.screen_text(4, 0, 40); }

void open_help(Rig& rig) { rig.click(kHelpBoxCell.row, kHelpBoxCell.col); }

// The rows a page covers, as the user sees them.
std::string window_dump(const Rig& rig) {
  std::string out;
  for (int row = kWindowFirstRow; row <= kWindowLastRow; ++row) out += rig.screen_row(row) + "\n";
  return out;
}

std::string golden_path(int page) {
  char name[32];
  std::snprintf(name, sizeof name, "page_%02d.txt", page);
  return std::string(PLOTKIT_TEST_DATA) + "/golden/help/" + name;
}

// PLOTKIT_UPDATE_GOLDEN=1 writes the dumps instead of comparing them.
void expect_golden(const std::string& dump, int page) {
  const std::string path = golden_path(page);
  if (const char* u = std::getenv("PLOTKIT_UPDATE_GOLDEN"); u && *u == '1') {
    Rig::write_file(path, dump);
    return;
  }
  ASSERT_TRUE(Rig::file_exists(path)) << path;
  EXPECT_EQ(dump, Rig::read_file(path)) << "page " << page;
}

// A sheet line full of x shows where a page leaves the window uncovered.
void start_over_lines_of_x(Rig& rig) {
  rig.start();
  for (int line = 1; line <= 15; ++line) rig.set_sheet_text(line, 0, std::string(80, 'x'));
  rig.click(18, 0);
  rig.click(0, 0);  // scroll down and back: the window now shows the x lines
}

TEST(HelpViewer, EveryPageMatchesItsGoldenDumpAndPagingSkipsPage3) {
  Rig rig;
  start_over_lines_of_x(rig);
  open_help(rig);
  const int forward[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0};
  for (int k = 0; k < static_cast<int>(std::size(forward)); ++k) {
    if (k > 0) rig.click(9, 40);
    SCOPED_TRACE(k);
    ASSERT_EQ(rig.ed().help.page, forward[k]);
    expect_golden(window_dump(rig), forward[k]);
  }
  for (int k = static_cast<int>(std::size(forward)) - 2; k >= 0; --k) {
    rig.click(9, 40, Btn::Right);
    EXPECT_EQ(rig.ed().help.page, forward[k]);
  }
  EXPECT_EQ(rig.ed().dispatch.help_guard, 0xFF);  // clicks never close it
}

TEST(HelpViewer, PagesAreFramedAndFilledToTheirWidth) {
  Rig rig;
  start_over_lines_of_x(rig);
  open_help(rig);
  for (int page : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
    SCOPED_TRACE(page);
    ASSERT_EQ(rig.ed().help.page, page);
    EXPECT_EQ(rig.screen_text(2, 0, 78),
              "　　　　　　ぷろっときっと　　　　　　　　　ＨＥＬＰ！　メッセージ　　　　　　");
    EXPECT_EQ(
        rig.screen_text(3, 0, 78), std::string(18, ' ') + [] {
          std::string s;
          for (int k = 0; k < 30; ++k) s += "　";
          return s;
        }());
    EXPECT_EQ(rig.screen_text(16, 0, 78),
              "　　　左クリック：次ページ　　右クリック：前ページ　　ＥＳＣキー：終了　　　　");
    // Columns 78 and 79 go on showing the sheet.
    for (int row = 2; row <= 16; ++row) EXPECT_EQ(rig.screen_text(row, 78, 2), "xx") << row;
    rig.click(9, 40);
  }
}

TEST(HelpViewer, TheShortLineOfTheSavePageLeavesTheSheetShowing) {
  Rig rig;
  Rig::write_file(rig.data_path("map.txt"), map_line("a") + "\x1a");
  rig.start({"map.txt"});
  for (int line = 1; line <= 15; ++line) rig.set_sheet_text(line, 0, std::string(80, 'x'));
  rig.click(18, 0);
  rig.click(0, 0);
  click_save(rig);  // the name is known: the save asks whether to keep it
  ASSERT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Save);
  open_help(rig);
  ASSERT_EQ(rig.ed().help.page, 2);
  EXPECT_EQ(
      rig.screen_text(14, 0, 80), "　　す．" + [] {
        std::string s;
        for (int k = 0; k < 33; ++k) s += "　";
        return s;
      }() + "xxxxxx");
  EXPECT_EQ(rig.screen_text(13, 74, 6), "りまxx");
  rig.esc();
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Save);  // still asking
}

// Turned to from a page whose line 13 is full, forward or back, the save
// page still leaves columns 74 to 79 of its short line to the sheet.
TEST(HelpViewer, TheSavePageTurnedToLeavesTheSheetBesideItsShortLine) {
  Rig rig;
  start_over_lines_of_x(rig);
  open_help(rig);
  for (const auto& [button, from] : {std::pair{Btn::Left, 1}, std::pair{Btn::Right, 4}}) {
    for (int turns = 0; rig.ed().help.page != from; ++turns) {
      ASSERT_LT(turns, 8) << "no page turn reached page " << from;
      rig.click(9, 40);
    }
    rig.click(9, 40, button);
    ASSERT_EQ(rig.ed().help.page, 2);
    EXPECT_EQ(rig.screen_text(14, 74, 6), "xxxxxx") << "from page " << from;
    EXPECT_EQ(rig.screen_text(13, 74, 6), "りまxx");
  }
}

TEST(HelpViewer, ShowsThePageOfWhatRuns) {
  struct Case {
    const char* name;
    void (*open)(Rig&);
    int page;
    const char* title;  // row 4: two spaces, the title and its fill
  };
  const Case cases[] = {
      {"main loop", [](Rig&) {}, 0, "  【ご利用にあたって】　　　　　　　　　"},
      {"road direction box", [](Rig& r) { pick(r, MenuItem::LargeRoad); }, 5,
       "  【道路の描画】　　　　　　　　　　　　"},
      {"road placing", [](Rig& r) { pick_road(r, MenuItem::NormalRoad, RoadDirection::Horizontal); }, 5,
       "  【道路の描画】　　　　　　　　　　　　"},
      {"house", [](Rig& r) { pick(r, MenuItem::SmallHouse); }, 6,
       "  【建物の描画】　　　　　　　　　　　　"},
      {"cut", open_cut_tool, 7, "  【カット（削除）機能】　　　　　　　　"},
      {"crossing", [](Rig& r) { pick(r, MenuItem::MiddleCrossing); }, 8,
       "  【交差点の描画】　　　　　　　　　　　"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    fill_pattern(rig);
    c.open(rig);
    const ToolMode mode = rig.ed().dispatch.tool_mode;
    const Store before = sheet_snapshot(rig);
    open_help(rig);
    EXPECT_EQ(rig.ed().help.page, c.page);
    EXPECT_EQ(title_of(rig), c.title);
    rig.esc();
    // The press went to the viewer, not to what runs, which goes on.
    EXPECT_EQ(rig.ed().dispatch.help_guard, 0);
    EXPECT_EQ(rig.ed().dispatch.tool_mode, mode);
    EXPECT_TRUE(sheet_snapshot(rig) == before);
    expect_window_shows_sheet(rig);
  }
}

TEST(HelpViewer, ShowsTheLockPageDuringTheLockSelectionWithTheCursorHidden) {
  Rig rig;
  rig.start();
  rig.click(kLockBoxCell.row, kLockBoxCell.col);
  ASSERT_TRUE(rig.machine().console.cursor_visible);
  open_help(rig);
  EXPECT_EQ(rig.ed().help.page, 4);
  EXPECT_EQ(title_of(rig), "  【水平・垂直移動固定機能】　　　　　　");
  EXPECT_FALSE(rig.machine().console.cursor_visible);
  rig.esc();
  EXPECT_EQ(rig.ed().dispatch.help_guard, 0);
  EXPECT_TRUE(rig.machine().console.cursor_visible);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::LockSelect);
}

TEST(HelpViewer, TheOpeningClickNeverTurnsAPage) {
  Rig rig;
  rig.start();
  rig.click(kHelpBoxCell.row, kHelpBoxCell.col, Btn::Left, 2000);
  EXPECT_EQ(rig.ed().help.page, 0);
  rig.click(kHelpBoxCell.row, kHelpBoxCell.col, Btn::Right, 0);  // a later press does
  EXPECT_EQ(rig.ed().help.page, 13);
}

// A click of 120 ms used to turn two pages (page 2 was passed over).
TEST(HelpViewer, OneClickTurnsOnePageHoweverLongItIsHeld) {
  for (int hold_ms : {0, 120, 200, 2000}) {
    Rig rig;
    rig.start();
    open_help(rig);
    rig.click(9, 40, Btn::Left, hold_ms);
    EXPECT_EQ(rig.ed().help.page, 1) << hold_ms << " ms";
    rig.click(9, 40, Btn::Left, hold_ms);
    EXPECT_EQ(rig.ed().help.page, 2) << hold_ms << " ms";
    rig.click(9, 40, Btn::Right, hold_ms);
    EXPECT_EQ(rig.ed().help.page, 1) << hold_ms << " ms, back";
  }
}

TEST(HelpViewer, EscLeavesWithTheWindowRedrawnAndEveryHighlightRemoved) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(3, 5, "map");
  // A range being chosen: highlighted cells in and out of the window.
  for (int line : {3, 40, 57})
    for (int col = 0; col < 80; ++col)
      rig.ed().sheet.attr_data[Sheet::cell_index(line, col)] = kAttrWordReverse;
  open_help(rig);
  ASSERT_EQ(rig.ed().dispatch.help_guard, 0xFF);
  rig.esc();
  EXPECT_EQ(rig.ed().dispatch.help_guard, 0);
  EXPECT_TRUE(std::all_of(rig.ed().sheet.attr_data.begin(), rig.ed().sheet.attr_data.end(),
                          [](uint16_t a) { return a == kAttrWordNormal; }));
  for (int col = 0; col < 80; ++col) EXPECT_EQ(rig.screen_attr(4, col), kAttrNormal);
  EXPECT_EQ(rig.screen_text(4, 0, 10), "     map  ");
  for (int row = 2; row <= 16; ++row)
    EXPECT_EQ(rig.screen_row(row), rig.sheet_text(row - 1, 0, 80)) << "row " << row;
}

TEST(HelpViewer, TheLockBoxStillAnswersWhileAPageShows) {
  Rig rig;
  rig.start();
  open_help(rig);
  rig.click(kLockBoxCell.row, kLockBoxCell.col);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::LockSelect);
  EXPECT_EQ(rig.screen_text(0, 10, 8), " V-Lock ");
  rig.click(9, 40);  // takes row 9
  EXPECT_EQ(rig.ed().lock.row, 9);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  // Still in the viewer, on the same page.
  EXPECT_EQ(rig.ed().dispatch.help_guard, 0xFF);
  EXPECT_EQ(rig.ed().help.page, 0);
  rig.esc();
  EXPECT_EQ(rig.ed().dispatch.help_guard, 0);
}

TEST(HelpViewer, TheLockBoxDoesNotAnswerInAToolsHelp) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  open_cut_tool(rig);
  const Store before = sheet_snapshot(rig);
  open_help(rig);
  ASSERT_EQ(rig.ed().help.page, 7);
  rig.click(kLockBoxCell.row, kLockBoxCell.col);  // a press in the viewer: the next page
  EXPECT_EQ(rig.ed().lock.mode, kLockFree);
  EXPECT_EQ(rig.ed().help.page, 8);
  rig.esc();
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::Cut);
  EXPECT_EQ(rig.screen_text(0, 10, 8), "  Free  ");
  EXPECT_TRUE(sheet_snapshot(rig) == before);
}

}  // namespace
}  // namespace pk::test

namespace pk::test {
namespace {

TEST(HelpViewer, AHeldEscClosesThePageWithoutEndingTheProgram) {
  Rig rig;
  rig.start();
  open_help(rig);  // before the first click the main loop still checks ESC
  rig.esc(400);
  EXPECT_FALSE(rig.exited());
  EXPECT_EQ(rig.ed().dispatch.help_guard, 0);
  rig.esc();  // with nothing open, ESC still ends it
  EXPECT_TRUE(rig.exited());
}

}  // namespace
}  // namespace pk::test

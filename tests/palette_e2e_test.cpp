// The sub-menu in the real terminal: a full-width entry changed to a kanji
// typed as UTF-8, a line drawn with it, a half-width character dragged,
// the map saved; the next run's palette still holds the kanji.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/map_files.h"
#include "e2e/save_session.h"
#include "e2e/tmux_session.h"
#include "palette_support.h"

namespace pk::test {
namespace {

using e2e::map_line;
using e2e::read_bytes;
using e2e::TmuxSession;

constexpr int kRightPress = 2;
constexpr int kLeftDrag = 32;  // motion with the left button down

void right_click(TmuxSession& t, int row, int col) {
  t.send_bytes(TmuxSession::report(row, col, kRightPress, true) +
               TmuxSession::report(row, col, kRightPress, false));
}

bool row_has(TmuxSession& t, int row, const std::string& text) {
  return t.wait_for([&] { return t.row(row).find(text) != std::string::npos; });
}

class PaletteEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(PaletteEndToEnd, AKanjiTypedIntoThePaletteIsDrawnSavedAndKeptForTheNextRun) {
  TmuxSession tmux;
  tmux.start("");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();

  // The editor: right click on サブメニュー, the full-width palette, entry 0.
  right_click(tmux, kSubMenuItem.row, kSubMenuItem.col);
  ASSERT_TRUE(row_has(tmux, 18, "半角")) << tmux.screen();
  tmux.click(kKindBox.row, kKindBox.col);
  ASSERT_TRUE(row_has(tmux, 18, "全角")) << tmux.screen();
  tmux.click(entry_slot(0).row, entry_slot(0).col);
  // Typed once the editor waits at the entry's slot with the cursor shown.
  ASSERT_TRUE(tmux.wait_for([&] {
    return tmux.display("#{cursor_flag} #{cursor_x} #{cursor_y}") == "1 12 18";
  })) << tmux.display("#{cursor_flag} #{cursor_x} #{cursor_y}");
  tmux.send_bytes("道\r");  // as an input method sends it
  ASSERT_TRUE(row_has(tmux, 18, "全角│ 道│ ＼")) << tmux.screen();
  right_click(tmux, 10, 40);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(18).find("全角") == std::string::npos; }))
      << tmux.screen();

  // The sub-menu opens on the full-width palette: a line of 道 between two
  // clicks on screen row 5 (sheet line 4), columns 10 to 21.
  tmux.click(kSubMenuItem.row, kSubMenuItem.col);
  ASSERT_TRUE(row_has(tmux, 18, "全角│ 道│")) << tmux.screen();
  tmux.click(kLineLabel.row, kLineLabel.col);
  tmux.click(entry_slot(0).row, entry_slot(0).col);
  tmux.click(5, 10);
  ASSERT_TRUE(tmux.wait_for_text("終点を選択して下さい")) << tmux.screen();
  tmux.click(5, 20);
  ASSERT_TRUE(tmux.wait_for_text("確定：左クリック")) << tmux.screen();
  tmux.click(5, 20);
  ASSERT_TRUE(row_has(tmux, 24, "左移動")) << tmux.screen();
  ASSERT_TRUE(row_has(tmux, 5, "道道道道道道")) << tmux.screen();

  // The half-width palette, point drawing, "#" dragged over four cells of
  // screen row 8 (sheet line 7).
  tmux.click(kKindBox.row, kKindBox.col);
  ASSERT_TRUE(row_has(tmux, 18, "半角")) << tmux.screen();
  tmux.click(kPointLabel.row, kPointLabel.col);
  tmux.click(entry_slot(4).row, entry_slot(4).col);  // #
  tmux.mouse(8, 10, 0, true);
  ASSERT_TRUE(row_has(tmux, 8, "#")) << tmux.screen();
  for (int col = 11; col <= 13; ++col) {
    tmux.mouse(8, col, kLeftDrag, true);
    ASSERT_TRUE(row_has(tmux, 8, std::string(col - 9, '#'))) << tmux.screen();
  }
  tmux.mouse(8, 13, 0, false);
  // Two right clicks on a blank: the first drops the selection, the second
  // ends the tool.
  right_click(tmux, 12, 60);
  right_click(tmux, 12, 60);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(24).find("左移動") == std::string::npos; }))
      << tmux.screen();

  // Saved under a name, then the editor left.
  e2e::save_new_sheet_and_quit(tmux, "map.txt");
  if (HasFatalFailure()) return;

  const std::string road = "\x93\xB9\x93\xB9\x93\xB9\x93\xB9\x93\xB9\x93\xB9";  // 道 x 6
  EXPECT_EQ(read_bytes(tmux.dir() / "map.txt"), map_line("") + map_line("") + map_line("") +
                                                    map_line(road, 10) + map_line("") +
                                                    map_line("") + map_line("####", 10) + "\x1a");
  const std::string info = read_bytes(tmux.dir() / "home" / "plotkit.usr");
  ASSERT_EQ(info.size(), 98u);
  EXPECT_EQ(info.substr(17, 2), "\x93\xB9");

  // A second run on the same program directory: the palette shows 道.
  TmuxSession next;
  std::filesystem::create_directories(next.dir() / "home");
  std::filesystem::copy_file(tmux.dir() / "home" / "plotkit.usr",
                             next.dir() / "home" / "plotkit.usr");
  next.start("");
  ASSERT_TRUE(next.wait_for_text("終　了")) << next.screen();
  next.click(kSubMenuItem.row, kSubMenuItem.col);
  ASSERT_TRUE(row_has(next, 18, "半角")) << next.screen();
  next.click(kKindBox.row, kKindBox.col);
  EXPECT_TRUE(row_has(next, 18, "全角│ 道│ ＼")) << next.screen();
}

}  // namespace
}  // namespace pk::test

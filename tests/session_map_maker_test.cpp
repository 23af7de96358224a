// A map maker's whole session: open a town map, lay a road with a house
// beside it, copy a block elsewhere, name a street, clean up a row under a
// lock, look up help, save, end; then open the file again in a second run.
#include <gtest/gtest.h>

#include "cut_support.h"
#include "session_support.h"
#include "stamping_support.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

std::array<TextCode, kSheetLines * kSheetCols> saved_part(const Rig& rig) {
  std::array<TextCode, kSheetLines * kSheetCols> out{};
  for (int line = 1; line <= kSheetLines; ++line)
    for (int col = 0; col < kSheetCols; ++col)
      out[(line - 1) * kSheetCols + col] = col < 78 ? rig.sheet_code(line, col) : kBlankCell;
  return out;
}

TEST(MapMakerSession, EditSaveEndAndOpenAgainGivesTheSameSheetAndFile) {
  Rig rig;
  const std::string start_file =
      map_line("Station") + blank_map_line() + map_line(sjis("北口")) + "\x1a";
  Rig::write_file(rig.data_path("town.txt"), start_file);
  rig.start({"town.txt"});
  const FrameShot frame = frame_shot(rig);
  ASSERT_EQ(rig.sheet_text(1, 0, 7), "Station");
  ASSERT_EQ(rig.sheet_text(3, 0, 4), "北口");

  // A normal road along sheet line 5 and a small house below it.
  pick_road(rig, MenuItem::NormalRoad, RoadDirection::Horizontal);
  rig.drag({{6, 4}, {6, 10}, {6, 20}});
  pick(rig, MenuItem::SmallHouse);
  rig.drag({{9, 22}, {9, 24}});
  rig.click(12, 70, Btn::Right);
  ASSERT_TRUE(at_rest(rig, frame));
  const std::string road_row = rig.sheet_text(5, 20, 4);
  const std::string house_top = rig.sheet_text(8, 24, 5);
  ASSERT_NE(road_row, "    ");
  ASSERT_NE(house_top, "     ");

  // Copy road and house as one block and paste it further down and right.
  open_range_select(rig);
  choose_range(rig, {6, 20}, {10, 30}, Btn::Right);
  rig.click(12, 70, Btn::Right);
  rig.click(12, 70, Btn::Right);
  ASSERT_TRUE(at_rest(rig, frame));
  rig.click(11, 50, Btn::Right);
  EXPECT_EQ(rig.sheet_text(10, 50, 4), road_row);
  EXPECT_EQ(rig.sheet_text(13, 54, 5), house_top);
  EXPECT_EQ(rig.sheet_text(5, 20, 4), road_row);  // a copy leaves the original

  // A street name, then a correction typed over the right half of its
  // second character.
  rig.click(4, 30);
  rig.type("本町通り\r");
  EXPECT_EQ(rig.sheet_text(3, 30, 8), "本町通り");
  rig.click(4, 33);
  rig.type("1\r");
  ASSERT_TRUE(at_rest(rig, frame));

  // V-Lock on the road's row, then erase along it: the drag wanders, the
  // erasing stays on the locked row.
  rig.click(0, 12);
  rig.click(6, 0);
  open_cut_tool(rig);
  const Store before_erase = sheet_snapshot(rig);
  rig.drag({{3, 20}, {9, 21}, {14, 22}, {6, 23}}, Btn::Left, 80);
  for (int line = 1; line <= 57; ++line)
    for (int col = 0; col < 80; ++col) {
      const int i = Sheet::cell_index(line, col);
      if (line == 5 && col >= 20 && col <= 23)
        EXPECT_EQ(rig.sheet_code(line, col), kBlankCell) << col;
      else
        ASSERT_EQ(rig.ed().sheet.edit_data[i], before_erase[i]) << line << "," << col;
    }

  // The help of the running tool, closed again over an unchanged window.
  rig.click(0, 8);
  EXPECT_EQ(rig.screen_text(4, 2, 22), "【カット（削除）機能】");
  rig.esc();
  rig.click(12, 70, Btn::Right);
  rig.click(0, 12);  // H-Lock
  rig.click(0, 12);  // Free
  rig.click(12, 70, Btn::Right);
  ASSERT_TRUE(at_rest(rig, frame));

  // Save under the name it was opened with.
  click_save(rig);
  EXPECT_EQ(rig.screen_text(18, 12, 23), "保存ファイル名 town.txt");
  rig.click(18, 40);
  EXPECT_EQ(rig.screen_text(18, 12, 8), "保存終了");
  acknowledge(rig);
  ASSERT_TRUE(at_rest(rig, frame));
  const std::string file = Rig::read_file(rig.data_path("town.txt"));

  // The broken character (its right half typed over) has no form in the
  // file: it is saved as a blank and the typed digit stays.
  rig.ed().sheet.at(3, 32) = kBlankCell;
  EXPECT_EQ(file, expected_map_file(rig));
  EXPECT_EQ(rig.sheet_text(3, 33, 1), "1");
  const auto sheet_then = saved_part(rig);
  rig.ed().sheet.at(3, 32) = full_width("町").left;

  rig.click(22, 74);  // nothing unsaved: no question
  ASSERT_TRUE(rig.exited());
  EXPECT_EQ(rig.exit_code(), 0);
  EXPECT_FALSE(Rig::file_exists(rig.program_dir() + "/plotkit.usr"));

  // The second run opens the file to the same sheet, unedited.
  Rig again;
  Rig::write_file(again.data_path("town.txt"), file);
  again.start({"town.txt"});
  EXPECT_EQ(saved_part(again), sheet_then);
  EXPECT_EQ(again.sheet_text(3, 30, 8), "本 1通り");
  again.click(22, 74);
  EXPECT_TRUE(again.exited());
  EXPECT_EQ(Rig::read_file(again.data_path("town.txt")), file);
}

}  // namespace
}  // namespace pk::test

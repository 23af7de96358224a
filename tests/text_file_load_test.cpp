// What the load reads: any byte stream onto the sheet, within its budget,
// and the question before it discards edits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/settings.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

struct CellExpect {
  int line, col;
  TextCode code;
};

struct LoadCase {
  const char* name;
  std::string file;
  std::vector<CellExpect> cells;  // every other cell must be blank
};

std::string repeat(char c, size_t n) { return std::string(n, c); }

std::string repeat_pair(const std::string& pair, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += pair;
  return s;
}

// `n` times あ (Shift_JIS 82 A0) from (line, col), two cells each.
std::vector<CellExpect> kana_at(int line, int col, int n) {
  std::vector<CellExpect> out;
  for (int i = 0; i < n; ++i) {
    out.push_back({line, col + 2 * i, 0x2204});
    out.push_back({line, col + 2 * i + 1, 0xA204});
  }
  return out;
}

std::string many_lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "L" + std::to_string(i) + "\r\n";
  return s;
}

std::vector<CellExpect> text_at(int line, int col, const std::string& bytes);

// The cells of many_lines(n) read onto lines 1 to `last`.
std::vector<CellExpect> many_lines_cells(int last) {
  std::vector<CellExpect> out;
  for (int i = 1; i <= last; ++i) {
    auto line = text_at(i, 0, "L" + std::to_string(i));
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

std::vector<CellExpect> text_at(int line, int col, const std::string& bytes) {
  std::vector<CellExpect> out;
  for (size_t i = 0; i < bytes.size(); ++i)
    out.push_back(
        {line, col + static_cast<int>(i), static_cast<TextCode>(static_cast<uint8_t>(bytes[i]))});
  return out;
}

std::vector<CellExpect> operator+(std::vector<CellExpect> a, const std::vector<CellExpect>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void expect_sheet(const Rig& rig, const std::vector<CellExpect>& cells) {
  std::vector<TextCode> want(kStoreCells, kBlankCell);
  for (const auto& c : cells) want[Sheet::cell_index(c.line, c.col)] = c.code;
  for (int i = 0; i < kStoreCells; ++i)
    ASSERT_EQ(rig.ed().sheet.edit_data[i], want[i]) << "line " << i / 80 + 1 << " col " << i % 80;
}

TEST(MapFileLoad, ReadsAnyByteStreamOntoTheSheet) {
  const LoadCase cases[] = {
      {"text and a line end", "ab\r\ncd\r\n\x1a", text_at(1, 0, "ab") + text_at(2, 0, "cd")},
      {"more than 57 lines: the first 57", many_lines(60), many_lines_cells(57)},
      {"no end mark loads to the end", "ab", text_at(1, 0, "ab")},
      {"bytes after the end mark are ignored",
       "ab\x1a"
       "cd\r\nef",
       text_at(1, 0, "ab")},
      {"LF alone is a cell and starts no line", "a\nb", text_at(1, 0, "a\nb")},
      {"tab and control bytes are cells", "\t\x01\x1b\x7f\x0c",
       text_at(1, 0, "\t\x01\x1b\x7f\x0c")},
      {"half-width kana one cell each", "\xb1\xb2\xdf", text_at(1, 0, "\xb1\xb2\xdf")},
      {"full-width characters take two cells", "a\x82\xa0\x86\xa2",
       text_at(1, 0, "a") +
           std::vector<CellExpect>{{1, 1, 0x2204}, {1, 2, 0xA204}, {1, 3, 0x240C}, {1, 4, 0xA40C}}},
      {"a line longer than 80 cells is cut at column 79", repeat('a', 85) + "\r\nb",
       text_at(1, 0, repeat('a', 80)) + text_at(2, 0, "b")},
      {"a full-width character that would start in column 79 is dropped",
       repeat('a', 79) + "\x82\xa0"
                         "c\r\nb",
       text_at(1, 0, repeat('a', 79)) + text_at(2, 0, "b")},
      {"a lead byte at the file's end is dropped", "a\x82", text_at(1, 0, "a")},
      {"a CR takes whatever byte follows it", "a\rxb\r", text_at(1, 0, "a") + text_at(2, 0, "b")},
      {"a long line 57 ends the reading", many_lines(56) + repeat('z', 90) + "\r\nq",
       many_lines_cells(56) + text_at(57, 0, repeat('z', 80))},
      // 40,000 bytes are read like a short file; 65,536 bytes or more only
      // as far as 4,560 bytes, which the long first line uses up.
      {"40,000 bytes read to the end of the sheet", repeat('a', 39000) + "\r\nb" + repeat(' ', 997),
       text_at(1, 0, repeat('a', 80)) + text_at(2, 0, "b")},
      {"65,536 bytes read only 4,560", repeat('a', 39000) + "\r\nb" + repeat(' ', 26533),
       text_at(1, 0, repeat('a', 80))},
      {"65,535 bytes are still read like a short file",
       repeat('a', 39000) + "\r\nb" + repeat(' ', 26532),
       text_at(1, 0, repeat('a', 80)) + text_at(2, 0, "b")},
      // Of the 4,560 bytes, the first line takes 4,500 and its CR LF two;
      // ten full-width characters take two each and leave 38 single bytes.
      {"the budget counts a CR with its LF and a pair as two bytes each",
       repeat('a', 4500) + "\r\n" + repeat_pair("\x82\xa0", 10) + repeat('b', 70) +
           repeat(' ', 65536 - 4502 - 20 - 70),
       text_at(1, 0, repeat('a', 80)) + kana_at(2, 0, 10) + text_at(2, 20, repeat('b', 38))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    Rig::write_file(rig.data_path("f.txt"), c.file);
    load_named(rig, "f.txt");
    expect_sheet(rig, c.cells);
  }
}

TEST(MapFileLoad, ReplacesTheSheetShowsLineOneAndMakesTheFileCurrent) {
  Rig rig;
  rig.start();
  Rig::write_file(rig.data_path("f.txt"), "hello\r\n\x1a");
  rig.set_sheet_text(30, 0, "old");
  rig.ed().sheet.at(60, 0) = 'o';  // an overflow line
  rig.ed().sheet.attr_data[Sheet::cell_index(3, 3)] = kAttrWordReverse;
  for (int i = 0; i < 5; ++i) rig.click(18, 0);  // scroll down
  click_load(rig);
  rig.click(18, 30);  // Ok: discard
  rig.type("f.txt\r");
  EXPECT_EQ(prompt_line(rig), "読み込み終了　                    マウスをクリックして下さい");
  acknowledge(rig);
  expect_sheet(rig, text_at(1, 0, "hello"));
  EXPECT_EQ(rig.ed().sheet.attr_data[Sheet::cell_index(3, 3)], kAttrWordNormal);
  EXPECT_EQ(rig.ed().sheet.top_line, 1);
  EXPECT_EQ(rig.screen_text(2, 0, 5), "hello");
  EXPECT_EQ(rig.screen_text(18, 12, 66), std::string(66, ' '));
  EXPECT_EQ(rig.screen_text(22, 56, 6), "ロード");
  EXPECT_EQ(rig.screen_attr(22, 56), kAttrNormal);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);

  // The loaded sheet is the reference: the next load asks nothing, and the
  // save offers the loaded file.
  click_load(rig);
  EXPECT_EQ(rig.screen_text(18, 12, 26), "ファイル名を入力して下さい");
  rig.type("\r");
  click_save(rig);
  EXPECT_EQ(rig.screen_text(18, 12, 20), "保存ファイル名 f.txt");
}

TEST(MapFileLoad, AnsweredNoOnAnEditedSheetKeepsTheSheetAndShowsLineOne) {
  Rig rig;
  rig.start();
  Rig::write_file(rig.data_path("f.txt"), "new\x1a");
  rig.set_sheet_text(1, 0, "mine");
  rig.set_sheet_text(20, 0, "mine too");
  for (int i = 0; i < 6; ++i) rig.click(18, 0);
  ASSERT_EQ(rig.ed().sheet.top_line, 7);
  // The click on ロード is held past many pauses; it does not answer.
  click_load(rig, 300);
  EXPECT_EQ(prompt_line(rig), "編集内容が破棄されます．　Ｏｋ：左クリック　Ｎｏ：右クリック");
  rig.click(18, 30, Btn::Right, 300);
  EXPECT_EQ(rig.sheet_text(1, 0, 4), "mine");
  EXPECT_EQ(rig.sheet_text(20, 0, 8), "mine too");
  EXPECT_EQ(rig.ed().sheet.top_line, 1);
  EXPECT_EQ(rig.screen_text(2, 0, 4), "mine");
  EXPECT_EQ(rig.screen_text(18, 12, 66), std::string(66, ' '));
  EXPECT_EQ(rig.ed().dispatch.tool_active, 0);
}

TEST(MapFileLoad, AnsweredOkWithAHeldClickGoesOnToTheName) {
  Rig rig;
  rig.start();
  Rig::write_file(rig.data_path("f.txt"), "new\x1a");
  rig.set_sheet_text(1, 0, "mine");
  click_load(rig);
  rig.click(18, 30, Btn::Left, 300);
  EXPECT_EQ(rig.screen_text(18, 12, 26), "ファイル名を入力して下さい");
  EXPECT_EQ(rig.screen_attr(22, 56), kAttrReverse);
  rig.type("f.txt\r");
  acknowledge(rig);
  EXPECT_EQ(rig.sheet_text(1, 0, 4), "new ");
}

TEST(MapFileLoad, ReturnAloneEndsWithoutTouchingTheSheet) {
  Rig rig;
  rig.start();
  rig.set_sheet_text(1, 0, "mine");
  click_load(rig);
  rig.click(18, 30);  // Ok: discard
  rig.type("\r");
  EXPECT_EQ(rig.sheet_text(1, 0, 4), "mine");
  EXPECT_EQ(rig.screen_attr(22, 56), kAttrNormal);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  EXPECT_EQ(rig.ed().files.name_known, 0);
}

}  // namespace
}  // namespace pk::test

namespace pk::test {
namespace {

// An info file holding `dir` as its data directory, the rest the defaults.
std::string info_with_directory(const std::string& dir) {
  SettingsBlock b = default_settings();
  b.bytes[SettingsBlock::kDirLength] = static_cast<uint8_t>(dir.size());
  std::copy(dir.begin(), dir.end(), b.bytes.begin() + SettingsBlock::kDir);
  return std::string(b.bytes.begin(), b.bytes.end());
}

// Two files of the same name, one in the working directory and one in
// maps\, so the sheet tells which one a load opened.
void write_town_files(Rig& rig) {
  ::mkdir(rig.data_path("maps").c_str(), 0755);
  Rig::write_file(rig.data_path("town.txt"), "HERE\x1a");
  Rig::write_file(rig.data_path("maps/town.txt"), "MAPS\x1a");
}

}  // namespace

// The name on the command line is loaded from the data directory, with no
// question and no closing message; the loaded file is the current one.
TEST(MapFileLoad, CommandLineNameIsTakenFromTheDataDirectory) {
  Rig rig;
  Rig::write_file(rig.program_dir() + "/plotkit.usr", info_with_directory("maps\\"));
  write_town_files(rig);
  rig.start({"town.txt"});
  EXPECT_EQ(rig.sheet_text(1, 0, 4), "MAPS");
  EXPECT_EQ(rig.ed().files.current_name, "maps\\town.txt");
  EXPECT_EQ(rig.ed().files.name_known, 1);
  EXPECT_EQ(rig.screen_text(18, 12, 66), std::string(66, ' '));
  EXPECT_EQ(rig.screen_attr(22, 56), kAttrNormal);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  EXPECT_EQ(rig.ed().dispatch.tool_active, 0);
  rig.set_sheet_text(2, 0, "more");
  click_save(rig);
  EXPECT_EQ(rig.screen_text(18, 12, 28), "保存ファイル名 maps\\town.txt");
  rig.click(18, 30);  // Ok
  acknowledge(rig);
  EXPECT_EQ(Rig::read_file(rig.data_path("maps/town.txt")),
            map_line("MAPS") + map_line("more") + "\x1a");
  EXPECT_EQ(Rig::read_file(rig.data_path("town.txt")), "HERE\x1a");
}

}  // namespace pk::test

namespace pk::test {

// A map loaded by a name in another case is saved back into the same file,
// as on MS-DOS, not beside it.
TEST(MapFileCase, SavingUnderTheLoadedNameUpdatesTheFileThatWasLoaded) {
  Rig rig;
  Rig::write_file(rig.data_path("town.txt"), map_line("old") + "\x1a");
  rig.start({"TOWN.TXT"});
  ASSERT_EQ(rig.sheet_text(1, 0, 3), "old");
  rig.set_sheet_text(2, 0, "new");
  click_save(rig);               // the known name is offered
  rig.click(10, 40, Btn::Left);  // Ok
  acknowledge(rig);
  EXPECT_EQ(Rig::read_file(rig.data_path("town.txt")), map_line("old") + map_line("new") + "\x1a");
  EXPECT_FALSE(Rig::file_exists(rig.data_path("TOWN.TXT")));
}

}  // namespace pk::test

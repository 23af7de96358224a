// The data directory put in front of typed names, and the names the save
// offers afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/dos_files.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

std::string stored_directory(const Rig& rig) {
  const auto& b = rig.ed().settings.bytes;
  return std::string(reinterpret_cast<const char*>(b.data() + SettingsBlock::kDir),
                     b[SettingsBlock::kDirLength]);
}

// The bytes of half-width screen cells, for names whose '\' the screen
// shows as a yen sign.
std::string screen_bytes(const Rig& rig, int row, int col, int cells) {
  std::string out;
  for (int i = 0; i < cells; ++i) out += static_cast<char>(rig.screen_code(row, col + i) & 0xFF);
  return out;
}

void enter_directory(Rig& rig, const std::string& typed_sjis, int col = 60) {
  rig.click(22, col, Btn::Right, 300);
  rig.type_sjis(typed_sjis + "\r");
}

// A drive letter mapped to a fresh directory under the data directory.
std::string map_drive(Rig& rig, char letter, const std::string& subdir = "") {
  std::string root = rig.data_path(std::string("drive") + letter);
  ::mkdir(root.c_str(), 0755);
  if (!subdir.empty()) ::mkdir((root + "/" + subdir).c_str(), 0755);
  rig.machine().dos().map_drive(letter, root);
  return root;
}

TEST(DataDirectory, TypedPathIsStoredEndingInABackslash) {
  const std::string x30(30, 'x');
  struct Case {
    const char* name;
    std::string typed;
    std::string stored;
  } cases[] = {
      {"a backslash is added", "a:\\maps", "a:\\maps\\"},
      {"one already there is kept", "a:\\maps\\", "a:\\maps\\"},
      {"30 bytes keep 28, the last replaced", x30, std::string(27, 'x') + "\\"},
      {"27 bytes get the backslash as the 28th", std::string(27, 'y'), std::string(27, 'y') + "\\"},
      {"a double-byte character is not cut in two", std::string(27, 'z') + "\x92\x6e",
       std::string(27, 'z') + "\\"},
      {"the last character gives way whole", std::string(26, 'z') + "\x92\x6e",
       std::string(26, 'z') + "\\"},
      {"a trail byte 0x5C is no separator", "d:\\\x83\x5c", "d:\\\x83\x5c\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.start();
    enter_directory(rig, c.typed);
    EXPECT_EQ(stored_directory(rig), c.stored);
    // Bytes past the length keep what they held.
    const auto& b = rig.ed().settings.bytes;
    for (size_t i = c.stored.size(); i < SettingsBlock::kDirMax; ++i)
      EXPECT_EQ(b[SettingsBlock::kDir + i], ' ') << i;
  }
}

TEST(DataDirectory, HeldRightClickOpensThePromptAndReturnAloneKeepsTheOldOne) {
  for (int col : {54, 62, 70}) {
    SCOPED_TRACE(col);
    Rig rig;
    rig.start();
    enter_directory(rig, "a:\\maps");
    rig.click(22, col, Btn::Right, 300);
    EXPECT_EQ(rig.screen_text(18, 12, 26), "　　パス名を入力して下さい");
    EXPECT_EQ(rig.screen_text(24, 19, 38), "リターンキーのみでキャンセルできます．");
    EXPECT_EQ(screen_bytes(rig, 18, 40, 8), std::string(8, ' '));  // the old one is not shown
    rig.type("\r");
    EXPECT_EQ(stored_directory(rig), "a:\\maps\\");
    EXPECT_EQ(rig.screen_text(18, 12, 66), std::string(66, ' '));
    EXPECT_EQ(rig.screen_text(24, 19, 38), std::string(38, ' '));
  }
}

TEST(DataDirectory, SaveTargetsTheDirectoryAndAsksItsFileSystemForFreeSpace) {
  Rig rig;
  rig.start();
  const std::string a_root = map_drive(rig, 'A', "maps");
  enter_directory(rig, "a:\\maps");
  std::string asked;
  rig.machine().dos().fault = [&asked](DosOp o, std::string_view path, int*) {
    if (o == DosOp::FreeSpace) asked = std::string(path);
    return 0;
  };
  rig.set_sheet_text(1, 0, "map");
  click_save(rig);
  EXPECT_EQ(screen_bytes(rig, 18, 40, 8), "a:\\maps\\");  // shown before the name
  rig.type("x.txt\r");
  acknowledge(rig);
  EXPECT_EQ(asked, a_root + "/maps");  // where the file goes
  EXPECT_EQ(Rig::read_file(a_root + "/maps/x.txt"), map_line("map") + "\x1a");
  EXPECT_EQ(rig.ed().files.current_name, "a:\\maps\\x.txt");

  // The next save offers the full name unchanged, and Ok writes it again.
  rig.set_sheet_text(1, 0, "new");
  click_save(rig);
  EXPECT_EQ(rig.screen_text(18, 12, 15), "保存ファイル名 ");
  EXPECT_EQ(screen_bytes(rig, 18, 27, 13), "a:\\maps\\x.txt");
  rig.click(18, 30);
  acknowledge(rig);
  EXPECT_EQ(Rig::read_file(a_root + "/maps/x.txt"), map_line("new") + "\x1a");
}

TEST(DataDirectory, DriveLettersInEitherCaseNameTheDriveForFreeSpace) {
  struct Case {
    const char* typed;
    char drive;
  } cases[] = {{"b:x.txt", 'B'}, {"B:x.txt", 'B'}, {"c:\\x.txt", 'C'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Rig rig;
    rig.start();
    const std::string root = map_drive(rig, c.drive);
    rig.machine().dos().free_space_override = 4000;  // every drive is full
    std::string asked;
    rig.machine().dos().fault = [&asked](DosOp o, std::string_view path, int*) {
      if (o == DosOp::FreeSpace) asked = std::string(path);
      return 0;
    };
    rig.set_sheet_text(1, 0, "map");
    click_save(rig);
    rig.type(std::string(c.typed) + "\r");
    EXPECT_EQ(asked, root);
    EXPECT_EQ(prompt_line(rig), "保存先ドライブの空き容量不足です．マウスをクリックして下さい");
    acknowledge(rig);
    rig.type("\r");
  }
}

TEST(DataDirectory, LoadPutsTheDirectoryInFrontOfTheTypedName) {
  Rig rig;
  rig.start();
  const std::string a_root = map_drive(rig, 'A', "maps");
  Rig::write_file(a_root + "/maps/m.txt", "in maps\x1a");
  enter_directory(rig, "a:\\maps\\");
  load_named(rig, "m.txt");
  EXPECT_EQ(rig.sheet_text(1, 0, 7), "in maps");
  EXPECT_EQ(rig.ed().files.current_name, "a:\\maps\\m.txt");
}

// A name typed for a load that fails still becomes the current name, and
// the save offers it once a name is known.
TEST(DataDirectory, AFailedLoadNameIsOfferedByTheNextSave) {
  Rig rig;
  rig.start();
  Rig::write_file(rig.data_path("a.txt"), "a\x1a");
  load_named(rig, "a.txt");
  click_load(rig);
  rig.type("missing.txt\r");
  acknowledge(rig);
  rig.type("\r");
  rig.set_sheet_text(1, 0, "b");
  click_save(rig);
  EXPECT_EQ(rig.screen_text(18, 12, 26), "保存ファイル名 missing.txt");
  rig.click(18, 30);
  acknowledge(rig);
  EXPECT_EQ(Rig::read_file(rig.data_path("missing.txt")), map_line("b") + "\x1a");
}

// An info file from elsewhere may carry a length above 28: the directory
// is read as its 28 characters and no further.
TEST(DataDirectory, AnOverlongStoredLengthReadsOnlyTheField) {
  Rig rig;
  rig.start();
  auto& b = rig.ed().settings.bytes;
  b[SettingsBlock::kDirLength] = 200;
  for (int i = 0; i < SettingsBlock::kDirMax; ++i) b[SettingsBlock::kDir + i] = 'd';
  click_save(rig);
  EXPECT_EQ(screen_bytes(rig, 18, 40, 29), std::string(28, 'd') + " ");
  rig.type("\r");
}

}  // namespace
}  // namespace pk::test

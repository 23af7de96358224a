#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/dos_files.h"
#include "platform/sjis.h"
#include "rig.h"

namespace pk::test {
namespace {

std::string defaults_bytes() {
  const auto& b = default_settings().bytes;
  return std::string(b.begin(), b.end());
}

std::string block_bytes(const Rig& rig) {
  const auto& b = rig.ed().settings.bytes;
  return std::string(b.begin(), b.end());
}

std::string info_path(const Rig& rig) { return rig.program_dir() + "/plotkit.usr"; }

// Half-width palette of 17 other characters.
const std::string kOtherHalf = "ABCDEFGHIJKLMNOPQ";

// A whole block that differs from the defaults in every field.
std::string custom_block() {
  std::string b = kOtherHalf + sjis("あいうえおかきくけこさしすせそたち");
  b += std::string{3, 4, 5};
  b += std::string{'\x00', '\xB8'};  // green plane
  b += '\x08';
  b += "a:\\maps\\" + std::string(20, ' ');
  b += '\x02';
  b += "vi" + std::string(10, ' ');
  return b;
}

}  // namespace

// The block's layout as the info file stores it.
TEST(Settings, DefaultsBlock) {
  const std::string d = defaults_bytes();
  ASSERT_EQ(d.size(), 98u);
  EXPECT_EQ(d.substr(0, 17), "-|+/#*~<>.=;:[]()");
  EXPECT_EQ(d.substr(17, 34), sjis("／＼→←↑↓○●◎◇◆□■△▲☆★"));
  EXPECT_EQ(d.substr(51, 3), std::string({7, 7, 10}));
  EXPECT_EQ(d.substr(54, 2), std::string({'\x00', '\xB0'}));  // low byte first
  EXPECT_EQ(d.substr(56, 29), '\0' + std::string(28, ' '));
  EXPECT_EQ(d.substr(85, 13), '\0' + std::string(12, ' '));
  EXPECT_EQ(custom_block().size(), 98u);
}

// What the start-up makes of the info file it finds.
TEST(Settings, InfoFileRead) {
  const std::string d = defaults_bytes();
  const std::string c = custom_block();
  struct Case {
    const char* name;
    bool exists;
    std::string file;
    std::string block;
  } cases[] = {
      {"no file", false, "", d},
      {"empty file", true, "", d},
      {"whole block", true, c, c},
      // A short file replaces only its leading bytes.
      {"51 bytes: the palettes only", true, c.substr(0, 51), c.substr(0, 51) + d.substr(51)},
      {"one byte", true, "Z", "Z" + d.substr(1)},
      {"longer than the block", true, c + "trailing bytes", c},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Rig rig;
    if (k.exists) Rig::write_file(info_path(rig), k.file);
    rig.start();
    EXPECT_EQ(block_bytes(rig), k.block);
  }
}

// Values no run of the editor writes are brought into their fields, so no
// reader goes past the directory or the editor name or takes a level above
// 15. The ruled-line word is kept: no plane answers to it, so no grid.
TEST(Settings, InfoFileValuesOutOfRange) {
  std::string f = custom_block();
  f[51] = '\x1F';
  f[52] = '\xFF';
  f[53] = '\x10';
  f[54] = '\x34';
  f[55] = '\x12';
  f[56] = '\xC8';  // 200
  f[85] = '\x63';  // 99
  Rig rig;
  Rig::write_file(info_path(rig), f);
  rig.start();
  const auto& b = rig.ed().settings.bytes;
  EXPECT_EQ(b[51], 15);
  EXPECT_EQ(b[52], 15);
  EXPECT_EQ(b[53], 0);
  EXPECT_EQ(rig.ed().settings.rule_plane(), 0x1234);
  EXPECT_EQ(b[56], 28);
  EXPECT_EQ(b[85], 12);
  // The fields' characters are untouched, and the data directory in force
  // is the 28 bytes of its field.
  EXPECT_EQ(std::string(b.begin() + 57, b.begin() + 65), "a:\\maps\\");
  EXPECT_EQ(std::string(b.begin() + 86, b.begin() + 88), "vi");
  // The editor runs and ends as usual; the file keeps the block in range.
  rig.esc();
  ASSERT_TRUE(rig.exited());
  const std::string written = Rig::read_file(info_path(rig));
  ASSERT_EQ(written.size(), 98u);
  EXPECT_EQ(written[56], '\x1C');
  EXPECT_EQ(written[85], '\x0C');
}

// The info file is written at the exit only when the block differs from
// the defaults, and then as all 98 bytes.
TEST(Settings, InfoFileWrittenAtExit) {
  const std::string d = defaults_bytes();
  const std::string c = custom_block();
  {
    SCOPED_TRACE("a first run that changes nothing creates no file");
    Rig rig;
    rig.start();
    rig.esc();
    ASSERT_TRUE(rig.exited());
    EXPECT_FALSE(Rig::file_exists(info_path(rig)));
  }
  {
    SCOPED_TRACE("a 51-byte file is completed with the defaults");
    Rig rig;
    Rig::write_file(info_path(rig), c.substr(0, 51));
    rig.start();
    rig.click(kExitCell, Btn::Left, 300);
    ASSERT_TRUE(rig.exited());
    EXPECT_EQ(Rig::read_file(info_path(rig)), c.substr(0, 51) + d.substr(51));
  }
  {
    // Only the colour panel and the palette editors bring fields back; the
    // block is set back directly here.
    SCOPED_TRACE("settings back at the defaults leave an existing file alone");
    Rig rig;
    Rig::write_file(info_path(rig), c);
    rig.start();
    rig.ed().settings = default_settings();
    rig.esc();
    ASSERT_TRUE(rig.exited());
    EXPECT_EQ(Rig::read_file(info_path(rig)), c);
  }
}

// A data directory typed in one run is in force in the next.
TEST(Settings, DataDirectoryKeptBetweenRuns) {
  std::string saved;
  {
    Rig rig;
    rig.start();
    rig.click(menu_cell(MenuItem::Load), Btn::Right, 300);
    rig.type("a:\\maps\r");
    rig.click(kExitCell, Btn::Left, 300);
    ASSERT_TRUE(rig.exited());
    saved = Rig::read_file(info_path(rig));
    ASSERT_EQ(saved.size(), 98u);
    EXPECT_EQ(saved.substr(56, 9),
              "\x08"
              "a:\\maps\\");
    EXPECT_EQ(saved.substr(0, 56), defaults_bytes().substr(0, 56));
  }
  Rig rig;
  Rig::write_file(info_path(rig), saved);
  rig.start();
  EXPECT_EQ(block_bytes(rig), saved);
}

// When the info file cannot be written the user may try again (left) or
// end without the settings (right); the click that answers is held longer
// than a pause and answers once.
TEST(Settings, InfoFileWriteFailure) {
  const char* const kPrompt =
      "情報ファイルが保存出来ません．　再試行：左クリック　強制終了：右クリック ";
  struct Case {
    const char* name;
    DosOp op;      // where the fault strikes
    int failures;  // how many attempts fail
    std::vector<Btn> answers;
    bool written;  // whether the file holds the block at the end
    int attempts;
  } cases[] = {
      {"retry succeeds", DosOp::Create, 1, {Btn::Left}, true, 2},
      {"forced end", DosOp::Create, 99, {Btn::Right}, false, 1},
      {"retry fails, then forced end", DosOp::Create, 99, {Btn::Left, Btn::Right}, false, 2},
      {"write stops part way, retry", DosOp::Write, 1, {Btn::Left}, true, 2},
      {"write stops part way, forced end", DosOp::Write, 99, {Btn::Right}, false, 1},
  };
  const std::string c = custom_block();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Rig rig;
    Rig::write_file(info_path(rig), c.substr(0, 51));
    rig.start();
    int attempts = 0;
    rig.machine().dos().fault = [&](DosOp op, std::string_view path, int* limit) {
      if (op != k.op || path != "P:\\plotkit.usr") return 0;
      if (++attempts > k.failures) return 0;
      if (op == DosOp::Write) {
        *limit = 40;
        return 0;
      }
      return kCriticalWriteProtected;
    };
    rig.esc();
    for (Btn b : k.answers) {
      ASSERT_FALSE(rig.exited());
      EXPECT_EQ(rig.screen_text(18, 4, 73), kPrompt);
      rig.wait_ms(200);
      rig.click(10, 40, b, 300);
    }
    ASSERT_TRUE(rig.exited());
    EXPECT_EQ(rig.exit_code(), 0);
    EXPECT_EQ(attempts, k.attempts);
    EXPECT_EQ(rig.screen_text(1, 10, 26), "Good by ! Enjoy your life.");
    const std::string on_disk = Rig::read_file(info_path(rig));
    if (k.written)
      EXPECT_EQ(on_disk, c.substr(0, 51) + defaults_bytes().substr(51));
    else  // the file of the run before is whole: a failed write never empties it
      EXPECT_EQ(on_disk, c.substr(0, 51));
  }
}

}  // namespace pk::test

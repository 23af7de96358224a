// plotkit --render: a map file as a picture of the whole sheet, through the
// window's compositor; the golden image, and every way it can fail.
// Regenerate the golden image with
//   PLOTKIT_UPDATE_GOLDEN=1 build/test/tests/plotkit_tests --gtest_filter='Render*'
#include "app/render.h"
#include "core/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "e2e/tmux_session.h"
#include "golden_image.h"
#include "platform/dos_files.h"
#include "platform/sjis.h"
#include "rig.h"

namespace pk::test {
namespace {

namespace fs = std::filesystem;

// Full-width text, ruled-line pairs, a road and text down to the last line.
std::string town_map() {
  std::string map;
  map += sjis("駅前通り　地図") + "\r\n";
  map += "\x86\xAE\x86\xA2\x86\xA2\x86\xB2   ------------\r\n";
  map += "\x86\xA4" + sjis("家") + "\x86\xA4   ------------\r\n";
  map += "\x86\xB6\x86\xA2\x86\xA2\x86\xBA\r\n";
  for (int line = 5; line < 57; ++line) map += line % 10 == 0 ? "    |  |\r\n" : "\r\n";
  map += sjis("最後の行") + "\r\n\x1a";
  return map;
}

struct CommandRun {
  std::string output;
  int status;
};

// plotkit with `args`, its program directory `home` when one is named,
// behind the command `wrapper` when one is given.
CommandRun run_plotkit(const std::string& args, const std::string& home = "",
                       const std::string& wrapper = "") {
  const std::string env = home.empty() ? "" : "PLOTKIT_HOME=" + e2e::shell_quote(home) + " ";
  const std::string out = e2e::run(env + wrapper + e2e::shell_quote(e2e::plotkit_binary()) + " " + args +
                                   " 2>&1; echo \"EXIT=$?\"");
  const size_t at = out.rfind("EXIT=");
  return {out.substr(0, at), at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 5)};
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("plotkit-render-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Rig::write_file((dir / "town.txt").string(), town_map());
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string at(const std::string& name) const { return (dir / name).string(); }
  fs::path dir;
};

TEST_F(RenderTest, WholeSheetMatchesTheGoldenImage) {
  Image image;
  std::string error;
  ASSERT_TRUE(render_map(at("town.txt"), plain_render_look(), &image, &error)) << error;
  EXPECT_EQ(image.width_px, 640);
  EXPECT_EQ(image.height_px, 912);
  expect_golden(image, "render_town");
}

TEST_F(RenderTest, CommandWritesTheGoldenImage) {
  // A program directory with settings: --plain does not read them.
  fs::create_directories(dir / "home");
  SettingsBlock changed = default_settings();
  changed.bytes[SettingsBlock::kBackRed] = 15;
  Rig::write_file(at("home/plotkit.usr"), std::string(changed.bytes.begin(), changed.bytes.end()));
  const CommandRun r = run_plotkit("--render --plain " + e2e::shell_quote(at("town.txt")) + " " +
                                       e2e::shell_quote(at("town.png")),
                                   at("home"));
  EXPECT_EQ(r.status, 0) << r.output;
  Image got, want;
  std::string error;
  ASSERT_TRUE(read_png(at("town.png"), &got, &error)) << error;
  ASSERT_TRUE(read_png(golden_png_path("render_town"), &want, &error)) << error;
  EXPECT_EQ(image_difference(want, got), "");
}

// By default the picture is what the window shows for the map: the
// background colour and the ruled lines of the program directory's settings.
TEST_F(RenderTest, TheProgramDirectorysColoursAndRuledLinesAreDrawn) {
  fs::create_directories(dir / "home");
  SettingsBlock settings = default_settings();
  settings.bytes[SettingsBlock::kBackGreen] = 3;
  settings.bytes[SettingsBlock::kBackRed] = 9;
  settings.bytes[SettingsBlock::kBackBlue] = 5;
  settings.set_rule_plane(kPlaneRed);
  Rig::write_file(at("home/plotkit.usr"),
                  std::string(settings.bytes.begin(), settings.bytes.end()));
  const CommandRun r = run_plotkit(
      "--render " + e2e::shell_quote(at("town.txt")) + " " + e2e::shell_quote(at("town.png")),
      at("home"));
  EXPECT_EQ(r.status, 0) << r.output;
  Image got;
  std::string error;
  ASSERT_TRUE(read_png(at("town.png"), &got, &error)) << error;
  expect_golden(got, "render_town_settings");
  // The same as the look read from those settings.
  DosFiles files;
  files.map_drive('P', at("home"));
  Image image;
  ASSERT_TRUE(render_map(at("town.txt"), render_look_of(files, "P:\\plotkit.usr"), &image, &error));
  EXPECT_EQ(image_difference(image, got), "");
}

// What stands in the settings' place and is no file of settings: the
// render neither waits nor reads without end nor aborts, and draws the
// default look, as the editor starts with the defaults then.
TEST_F(RenderTest, SettingsThatAreNoPlainFileGiveTheDefaultLook) {
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link to a FIFO",
       [&](const std::string& p) {
         ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
         ASSERT_EQ(::symlink(at("fifo").c_str(), p.c_str()), 0);
       }},
      {"a directory", [](const std::string& p) { fs::create_directories(p); }},
      {"a link to /dev/zero",
       [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
  };
  Image plain;
  std::string error;
  ASSERT_TRUE(render_map(at("town.txt"), RenderLook{default_settings(), true}, &plain, &error));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir / "home");
    fs::remove(dir / "fifo");
    fs::remove(dir / "town.png");
    fs::create_directories(dir / "home");
    c.make(at("home/plotkit.usr"));
    // timeout ends a render that waits, with status 124.
    const CommandRun r = run_plotkit("--render " + e2e::shell_quote(at("town.txt")) + " " +
                                         e2e::shell_quote(at("town.png")),
                                     at("home"), "timeout 20 ");
    EXPECT_EQ(r.status, 0) << r.output;
    Image got;
    ASSERT_TRUE(read_png(at("town.png"), &got, &error)) << error;
    EXPECT_EQ(image_difference(plain, got), "");
  }
}

TEST_F(RenderTest, BadInputsSayWhyAndLeaveNoPicture) {
  fs::create_directories(dir / "adir");
  const struct {
    const char* what;
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {"missing map", "--render " + at("none.txt") + " " + at("out.png"), 1,
       "plotkit: cannot read " + at("none.txt") + ": No such file or directory"},
      {"a directory as the map", "--render " + at("adir") + " " + at("out.png"), 1,
       "plotkit: " + at("adir") + ": is a directory, not a file to read"},
      {"output in a missing directory", "--render " + at("town.txt") + " " + at("no/out.png"), 1,
       "plotkit: cannot write " + at("no/out.png") + ": no such directory"},
      {"output over a directory", "--render " + at("town.txt") + " " + at("adir"), 1,
       "plotkit: cannot write " + at("adir") +
           ": access denied (a read-only file, a directory, or no permission)"},
      {"no output named", "--render " + at("town.txt"), 2,
       "plotkit: --render takes a map file and a PNG file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandRun r = run_plotkit(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output.substr(0, r.output.find('\n')), c.message);
    EXPECT_FALSE(fs::exists(dir / "out.png"));
  }
  // Nothing half-written is left beside the targets.
  for (const auto& e : fs::recursive_directory_iterator(dir))
    EXPECT_EQ(e.path().extension() == ".tmp", false) << e.path();
}

}  // namespace
}  // namespace pk::test

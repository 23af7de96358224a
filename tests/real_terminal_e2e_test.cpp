// plotkit in the terminals people run, under Xvfb: a plain start takes the
// mouse, a click on 大きな道 and a drag stamp a road where the drag ended,
// Backspace in the save name prompt takes back one character, and 終　了
// gives the terminal back. The same steps on the headless rig give the map
// the terminal's session must have saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/real_terminal.h"
#include "rig.h"
#include "road_session_cells.h"

namespace pk::test {
namespace {

using e2e::RealTerminal;
using e2e::TerminalEmulator;

// The map the steps save, from the headless rig.
std::string expected_map() {
  Rig rig;
  rig.start();
  rig.click(kLargeRoad);
  rig.click(kAcross);
  rig.drag({kDragFrom, kDragTo});
  rig.click(kSave);
  rig.type("road.txt\r");
  rig.click(10, 40);  // the saved message
  return Rig::read_file(rig.data_path("road.txt"));
}

class RealTerminalEndToEnd : public ::testing::TestWithParam<TerminalEmulator> {
 protected:
  void SetUp() override {
    if (!e2e::x_tools_available()) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
    if (!e2e::have_program(GetParam().program))
      GTEST_SKIP() << GetParam().name << " is not installed (scripts/setup --tests installs it)";
    ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  }
  e2e::XServer server;
};

TEST_P(RealTerminalEndToEnd, StartClickStampBackspaceAndExit) {
  RealTerminal term(server, GetParam());
  ASSERT_TRUE(term.start()) << GetParam().name << " opened no window";
  // Start: the frame, and the mouse taken (no no-mouse page, which would
  // wait for a key with the program still running).
  ASSERT_TRUE(term.wait_started()) << "plotkit's screen never showed: "
                                   << term.screenshot("plotkit-start.png");
  EXPECT_EQ(term.errors(), "") << "a plain start found no mouse";
  EXPECT_EQ(term.end_notes(), "") << "ended at once";

  // Click: 大きな道 shows reversed and opens the direction box (on the
  // prompt row); 横 shows reversed.
  std::string before = term.picture(18, 0, 3, 80);
  term.click(kLargeRoad.row, kLargeRoad.col);
  ASSERT_TRUE(term.wait_changed(before, 18, 0, 3, 80))
      << "the click on 大きな道 showed nothing: is the mouse reported?";
  before = term.picture(kAcross.row, kAcross.col - 1, 1, 4);
  term.click(kAcross.row, kAcross.col);
  ASSERT_TRUE(term.wait_changed(before, kAcross.row, kAcross.col - 1, 1, 4))
      << "the click on 横 showed nothing: " << term.screenshot("plotkit-across.png");

  // Stamp: a fast drag puts the road where it ended.
  before = term.picture(2, 0, 15, 80);
  term.drag(kDragFrom.row, kDragFrom.col, kDragTo.row, kDragTo.col);
  ASSERT_TRUE(term.wait_changed(before, 2, 0, 15, 80)) << "the drag drew nothing";

  // Backspace: the name typed with one character too many, taken back.
  before = term.picture(18, 0, 1, 80);
  term.click(kSave.row, kSave.col);
  ASSERT_TRUE(term.wait_changed(before, 18, 0, 1, 80)) << "no name prompt";
  before = term.picture();
  term.type("road.txtx");
  term.key("BackSpace Return");
  ASSERT_TRUE(e2e::poll_until([&] { return std::filesystem::exists(term.dir() / "road.txt"); }))
      << "nothing saved as road.txt";
  ASSERT_TRUE(term.wait_changed(before));
  before = term.picture();
  term.click(10, 40);  // the saved message
  ASSERT_TRUE(term.wait_changed(before));
  EXPECT_EQ(e2e::read_bytes(term.dir() / "road.txt"), expected_map())
      << "the road is not where the drag ended";

  // Exit: 終　了 ends the program and gives the terminal back.
  term.click(kQuit.row, kQuit.col);
  ASSERT_TRUE(term.wait_end()) << "still running after 終　了";
  EXPECT_NE(term.end_notes().find("EXIT=0"), std::string::npos) << term.end_notes();
  EXPECT_NE(term.end_notes().find("TTY-RESTORED"), std::string::npos) << term.end_notes();
}

// A start that finds a copy of unsaved edits kept by an earlier run: a box
// stands over the sheet in the terminal's own screen and the editor waits
// for it (a click on 終　了 only closes it); after the end the terminal's
// standard error holds the same line.
TEST_P(RealTerminalEndToEnd, AKeptCopyIsShownInABoxAndSaidAgainOnStandardError) {
  RealTerminal term(server, GetParam());
  const auto copy = term.dir() / "home/recovery/town-20261220-201500-4242.txt";
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::permissions(copy.parent_path(), std::filesystem::perms::owner_all);
  std::ofstream(copy, std::ios::binary) << e2e::map_line("kept");
  ASSERT_TRUE(term.start()) << GetParam().name << " opened no window";
  ASSERT_TRUE(term.wait_started()) << "plotkit's screen never showed: "
                                   << term.screenshot("plotkit-box-start.png");
  // The box's rows, the sheet's middle: they change once the box goes.
  const std::string boxed = term.picture(8, 1, 9, 78);
  term.click(kQuit.row, kQuit.col);
  ASSERT_TRUE(term.wait_changed(boxed, 8, 1, 9, 78))
      << "no box went away: " << term.screenshot("plotkit-box.png");
  EXPECT_EQ(term.end_notes(), "") << "the click that closed the box ended the editor";
  term.click(kQuit.row, kQuit.col);
  ASSERT_TRUE(term.wait_end()) << "still running after 終　了";
  EXPECT_NE(term.end_notes().find("EXIT=0"), std::string::npos) << term.end_notes();
  EXPECT_NE(term.errors().find("plotkit: unsaved edits of an earlier run are kept in " +
                               copy.string()),
            std::string::npos)
      << term.errors();
}

// Inside GNU screen (TERM=screen, no bce in its terminfo) the sheet shows
// plotkit's background in every cell: an erase there would show the
// terminal's own white instead.
TEST(RealTerminalWithoutBackgroundErase, InsideGnuScreenTheSheetsBackgroundIsEverywhere) {
  if (!e2e::x_tools_available()) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
  if (!e2e::have_program("xterm") || !e2e::have_program("screen"))
    GTEST_SKIP() << "xterm or GNU screen is not installed (scripts/setup --tests installs them)";
  e2e::XServer server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  RealTerminal term(server, {"GNU screen", "screen"});
  ASSERT_TRUE(term.start()) << "xterm opened no window";
  ASSERT_TRUE(term.wait_started()) << "plotkit's screen never showed: "
                                   << term.screenshot("plotkit-screen-start.png");
  // The edit window's 15 rows, the scroll arrow's columns left out.
  EXPECT_EQ(term.pixels_of("FFFFFF", 2, 2, 15, 78), 0)
      << "the terminal's white shows: " << term.screenshot("plotkit-screen.png");
}

INSTANTIATE_TEST_SUITE_P(Terminals, RealTerminalEndToEnd,
                         ::testing::ValuesIn(e2e::kTerminalEmulators), [](const auto& param_info) {
                           std::string name = param_info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace pk::test

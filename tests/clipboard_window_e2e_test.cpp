// The clipboard of the window on a real X server: a range copied with the
// cut tool is what xclip reads from the clipboard, and Ctrl+V takes what
// xclip put there as the block the right button stamps. The sheet is read
// back from the copy of unsaved edits the window keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/map_files.h"
#include "e2e/x_session.h"

namespace pk::test {
namespace {

namespace fs = std::filesystem;
using e2e::map_line;
using e2e::PlotkitWindow;

class ClipboardWindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::x_tools_available() || !e2e::have_program("xclip"))
      GTEST_SKIP() << "Xvfb, xdotool, ImageMagick or xclip is missing";
    ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  }
  // A click as a hand makes it, 100 ms down, at a cell's centre.
  void click(const PlotkitWindow& w, int row, int col, int button = 1) {
    w.xdotool("mousemove " + w.at(8 * col + 4, 16 * row + 8) + " mousedown " +
              std::to_string(button) + " sleep 0.1 mouseup " + std::to_string(button));
  }
  std::string clipboard() { return server.x("xclip -selection clipboard -o"); }
  // The newest copy of unsaved edits, or nothing yet.
  std::string recovery_copy(const PlotkitWindow& w) {
    std::error_code ec;
    std::string newest;
    fs::file_time_type when = fs::file_time_type::min();
    for (const auto& e : fs::directory_iterator(w.dir() / "home" / "recovery", ec)) {
      if (e.path().extension() != ".txt" || e.last_write_time() < when) continue;
      when = e.last_write_time();
      newest = e2e::read_bytes(e.path());
    }
    return newest;
  }
  e2e::XServer server;
};

TEST_F(ClipboardWindowEndToEnd, ACopyReachesTheClipboardAndCtrlVPastesIt) {
  PlotkitWindow w(server);
  std::ofstream(w.dir() / "town.txt", std::ios::binary)
      << map_line("\x93\xb9" "AB") + map_line("") + map_line("") + map_line("ZZZZ", 10) + "\x1a";
  ASSERT_TRUE(w.start({"town.txt"})) << "no window appeared";

  // カット, 範囲指定, 道AB copied with the right button.
  click(w, 20, 74);
  click(w, 18, 22);
  click(w, 2, 0);
  click(w, 2, 3, 3);
  EXPECT_TRUE(e2e::poll_until([&] { return clipboard() == "道AB"; }))
      << "the clipboard: " << clipboard();
  click(w, 10, 40, 3);  // the range selection ends
  click(w, 10, 40, 3);  // and the cut tool

  const fs::path text = w.dir() / "paste.txt";
  std::ofstream(text, std::ios::binary) << "町XY\nZ";
  server.x("xclip -selection clipboard -i " + e2e::shell_quote(text.string()) + " >/dev/null");
  ASSERT_TRUE(e2e::poll_until([&] { return clipboard() == "町XY\nZ"; }));
  w.key("ctrl+v");
  click(w, 4, 10, 3);  // sheet line 3: 町XY over the blank line, Z over ZZZZ

  const std::string want = map_line("\x93\xb9" "AB") + map_line("") +
                           map_line("\x92\xac" "XY", 10) + map_line("Z", 10) + "\x1a";
  EXPECT_TRUE(e2e::poll_until([&] { return recovery_copy(w) == want; }))
      << "the sheet: " << recovery_copy(w);

  // The close button asks the editor, which shows its save question; the
  // answer is clicked once it is there, as a person would.
  const std::string before = (w.dir() / "before.png").string();
  const std::string now = (w.dir() / "now.png").string();
  ASSERT_TRUE(w.screenshot(before));
  w.request_close();
  EXPECT_TRUE(e2e::poll_until([&] {
    return w.screenshot(now) && e2e::read_bytes(now) != e2e::read_bytes(before);
  }));
  click(w, 10, 40, 3);  // end without saving
  EXPECT_EQ(w.wait_exit(), 0);
}

}  // namespace
}  // namespace pk::test

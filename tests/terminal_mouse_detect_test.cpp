// Whether the real plotkit takes the mouse, on a pseudo-terminal whose other
// end answers the mode queries as a given terminal does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <clocale>
#include <map>
#include <regex>
#include <string>

#include "e2e/pty_run.h"

namespace pk::test {
namespace {

// How a terminal answers DECRQM for the mouse modes.
enum class MouseModes {
  OneSetting,  // xterm, rxvt-unicode, kitty, foot: 1000/1002/1003 are one, the last set wins
  Refused,     // knows the SGR form, tracks in none of the modes
};

std::string answer(MouseModes modes, int mode, const std::map<int, bool>& set, int last_tracking) {
  int value = 0;
  if (mode == 1006) {
    value = set.count(1006) && set.at(1006) ? 1 : 2;
  } else if (mode == 1000 || mode == 1002 || mode == 1003) {
    value = modes == MouseModes::Refused ? 0 : mode == last_tracking ? 1 : 2;
  }
  return "\x1b[?" + std::to_string(mode) + ";" + std::to_string(value) + "$y";
}

// A terminal that answers as `modes` and types `keys` once `wait_for`
// has shown.
e2e::PtyReply answering(MouseModes modes, const std::string& wait_for, const std::string& keys,
                        int glyph_cells = 1) {
  // Mode sets, resets and queries, the cursor report and the device
  // attributes; a request cut off at the end of a read is read whole later.
  static const std::regex request(R"(\x1b\[(?:\?([0-9]+)(\$p|h|l)|(6n|c)))");
  return [modes, glyph_cells, typed = e2e::type_after(wait_for, keys), set = std::map<int, bool>(),
          last_tracking = 0, scanned = size_t{0}](const std::string& output) mutable {
    std::string replies;
    const auto from = output.cbegin() + static_cast<std::ptrdiff_t>(scanned);
    for (std::sregex_iterator it(from, output.cend(), request), end; it != end; ++it) {
      const std::smatch& m = *it;
      scanned = static_cast<size_t>(m[0].second - output.cbegin());
      if (m[3] == "6n") {
        replies += "\x1b[1;" + std::to_string(1 + glyph_cells) + "R";
      } else if (m[3] == "c") {
        replies += "\x1b[?62;22c";
      } else if (m[2] == "$p") {
        replies += answer(modes, std::stoi(m[1]), set, last_tracking);
      } else {
        const int mode = std::stoi(m[1]);
        set[mode] = m[2] == "h";
        if (m[2] == "h" && (mode == 1000 || mode == 1002 || mode == 1003)) last_tracking = mode;
      }
    }
    return replies + typed(output);
  };
}

e2e::PtyRun run_answering(MouseModes modes, const std::string& wait_for, const std::string& keys) {
  return e2e::run_in_pty({{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"}},
                         answering(modes, wait_for, keys));
}

// With the tracking modes one setting, 1000 reads as reset once 1003 is
// set: that terminal still reports the mouse.
TEST(TerminalMouseDetection, ATerminalWhoseTrackingModesAreOneSettingHasAMouse) {
  const e2e::PtyRun run = run_answering(MouseModes::OneSetting, "終　了", "\x1b");
  EXPECT_NE(run.output.find("終　了"), std::string::npos) << "the frame was drawn";
  EXPECT_EQ(run.output.find("マウスが使用出来ません"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("no mouse"), std::string::npos) << run.output;
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
}

// A terminal that knows none of the tracking modes gets the no-mouse pages.
TEST(TerminalMouseDetection, ATerminalThatTracksInNoModeShowsTheNoMousePages) {
  const e2e::PtyRun run = run_answering(MouseModes::Refused, "何かキーを押して下さい！", " ");
  EXPECT_NE(run.output.find("マウスが使用出来ません！！！"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("no mouse: the terminal refused mouse reporting"), std::string::npos)
      << run.output;
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1);  // it could not run
}

// The editor draws while the terminal is still to answer: a terminal that
// says only once the first screen is out that it tracks in none of the
// modes still gets the no-mouse pages, and the editor ends as it would
// have at once.
TEST(TerminalMouseDetection, ALateAnswerOfNoTrackingStillShowsTheNoMousePages) {
  const e2e::PtyReply answers = answering(MouseModes::Refused, "何かキーを押して下さい！", " ");
  const e2e::PtyReply late = [answers](const std::string& output) {
    return output.find("終　了") == std::string::npos ? std::string() : answers(output);
  };
  const e2e::PtyRun run =
      e2e::run_in_pty({{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"}}, late);
  const size_t frame = run.output.find("終　了");
  ASSERT_NE(frame, std::string::npos) << "the first screen waited for the answers";
  EXPECT_NE(run.output.find("マウスが使用出来ません！！！", frame), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("no mouse: the terminal refused mouse reporting"), std::string::npos)
      << run.output;
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1);
}

// In an EUC-JP terminal the width of ambiguous characters is measured as in
// a UTF-8 one: where ■ took one cell (xterm under luit) a ruled line's pair
// is two one-cell pieces, where it took two (mlterm) one piece.
TEST(TerminalMouseDetection, AnEucJpTerminalIsMeasuredForAmbiguousWidths) {
  if (!std::setlocale(LC_CTYPE, "ja_JP.eucJP"))
    GTEST_SKIP() << "ja_JP.eucJP is not installed (scripts/setup --tests generates it)";
  std::setlocale(LC_CTYPE, "C");
  const auto pieces = [](int glyph_cells) {
    const e2e::PtyRun run =
        e2e::run_in_pty({{"TERM", "xterm-256color"}, {"LC_ALL", "ja_JP.eucJP"}},
                        answering(MouseModes::OneSetting, "\xbd\xaa", "\x1b", glyph_cells));
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
    size_t count = 0;  // ─ in EUC-JP
    for (size_t at = run.output.find("\xa8\xa1"); at != std::string::npos;
         at = run.output.find("\xa8\xa1", at + 2))
      ++count;
    return count;
  };
  const size_t narrow = pieces(1), wide = pieces(2);
  EXPECT_GT(wide, 0u);
  EXPECT_GT(narrow, wide + wide / 2) << "each pair drawn as two pieces: " << narrow << " " << wide;
}

}  // namespace
}  // namespace pk::test

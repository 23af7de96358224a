// Which output the real plotkit started with --pixels chooses, on a
// pseudo-terminal whose other end answers the start's queries as a given
// terminal does: sixel where the device attributes list 4, kitty graphics
// where the graphics query is answered, and text with a reason on standard
// error where neither is, or where the terminal never says its size in
// pixels. The picture is gone again when the program ends, and while the
// shell has the terminal, after which it is drawn whole again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "e2e/pty_run.h"
#include "golden_image.h"
#include "pixel_reference.h"
#include "pixel_terminal.h"
#include "rig.h"
#include "road_session_cells.h"
#include "temp_folder.h"

namespace pk::test {
namespace {

// What a terminal answers.
struct Answers {
  bool sixel = false;                             // attribute 4 in its device attributes
  bool kitty = false;                             // answers the kitty graphics query
  bool cell_size = false;                         // answers CSI 16 t with a cell of 8 x 16
  int kernel_width_px = 0, kernel_height_px = 0;  // TIOCGWINSZ
};

// Answers the start's queries as `a` says, and types what `typed` gives.
e2e::PtyReply answering(const Answers& a, e2e::PtyReply typed) {
  static const std::regex request(
      R"(\x1b\[(?:\?([0-9]+)(\$p)|(6n|c|16t|14t))|\x1b_G([^\x1b]*)\x1b\\)");
  return [a, typed = std::move(typed), scanned = size_t{0}](const std::string& output) mutable {
    std::string replies;
    const auto from = output.cbegin() + static_cast<std::ptrdiff_t>(scanned);
    for (std::sregex_iterator it(from, output.cend(), request), end; it != end; ++it) {
      const std::smatch& m = *it;
      scanned = static_cast<size_t>(m[0].second - output.cbegin());
      if (m[4].matched) {
        if (a.kitty && m[4].str().find("a=q") != std::string::npos)
          replies += "\x1b_Gi=31;OK\x1b\\";
      } else if (m[3] == "6n") {
        replies += "\x1b[1;2R";
      } else if (m[3] == "c") {
        replies += a.sixel ? "\x1b[?63;1;2;4;6;9;15;22c" : "\x1b[?62;22c";
      } else if (m[3] == "16t") {
        if (a.cell_size) replies += "\x1b[6;17;8t";
      } else if (m[3] == "14t") {
        // No answer: xterm keeps this report off unless allowed.
      } else if (m[2] == "$p") {
        const int mode = std::stoi(m[1]);
        replies += "\x1b[?" + std::to_string(mode) + (mode == 1016 ? ";2" : ";1") + "$y";
      }
    }
    return replies + typed(output);
  };
}

e2e::PtyReply answering(const Answers& a, const std::string& wait_for,
                        const std::string& keys = "\x1b") {
  return answering(a, e2e::type_after(wait_for, keys));
}

struct Case {
  const char* name;
  Answers answers;
  std::vector<std::string> args;
  const char* shows;   // bytes of the first frame
  const char* reason;  // on standard error; "" for none
};

constexpr const char* kSixel = "\x1bP9;1;0q";
constexpr const char* kKitty = "\x1b_Ga=T,f=100";
constexpr const char* kText = "終　了";

const Case kCases[] = {
    {"sixel only", {true, false, true}, {"--pixels"}, kSixel, ""},
    {"kitty only, its size from the kernel",
     {false, true, false, 640, 400},
     {"--pixels"},
     kKitty,
     ""},
    {"both: kitty's exact colours win", {true, true, true}, {"--pixels"}, kKitty, ""},
    {"both, sixel asked for", {true, true, true}, {"--pixels=sixel"}, kSixel, ""},
    {"neither",
     {false, false, true},
     {"--pixels"},
     kText,
     "plotkit: no picture: the terminal draws neither sixel images"},
    {"no size in pixels (0 x 0)",
     {true, true, false, 0, 0},
     {"--pixels"},
     kText,
     "plotkit: no picture: the terminal did not say its size in pixels"},
    {"kitty asked of a sixel terminal",
     {true, false, true},
     {"--pixels=kitty"},
     kText,
     "plotkit: no picture: the terminal did not answer the kitty graphics query"},
    {"text asked of a sixel terminal", {true, false, true}, {"--text"}, kText, ""},
};

TEST(TerminalPixelDetection, EachTerminalGetsTheOutputItsAnswersAllow) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const e2e::PtyRun run = e2e::run_in_pty({{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"}},
                                            answering(c.answers, c.shows), c.args,
                                            c.answers.kernel_width_px, c.answers.kernel_height_px);
    const std::string& out = run.output;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << out;
    const size_t first = out.find(c.shows);
    ASSERT_NE(first, std::string::npos) << "the first frame never came";
    for (const char* other : {kSixel, kKitty}) {
      if (other == c.shows) continue;
      EXPECT_EQ(out.find(other), std::string::npos) << "both outputs";
    }
    if (*c.reason) {
      EXPECT_NE(out.find(c.reason), std::string::npos) << out.substr(out.rfind("\x1b[?1049l"));
    } else {
      EXPECT_EQ(out.find("no picture"), std::string::npos);
    }
    // No question about pictures unless one was asked for.
    if (c.args[0] == std::string("--text")) {
      EXPECT_EQ(out.find("\x1b_G"), std::string::npos);
    }
    // The picture goes before the user's screen comes back.
    const size_t back = out.rfind("\x1b[?1049l");
    ASSERT_NE(back, std::string::npos);
    if (c.shows == kKitty) {
      EXPECT_NE(out.rfind("\x1b_Ga=d,d=A", back), std::string::npos) << "images left behind";
    }
    if (c.shows != kText) {
      EXPECT_NE(out.rfind("\x1b[2J", back), std::string::npos);
    }
  }
}

// Ctrl+C ends plotkit by its signal: the picture goes all the same, and
// sixel display mode and mouse reports in pixels with it.
TEST(TerminalPixelDetection, AnEndingSignalTakesThePictureOff) {
  for (const bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "kitty" : "sixel");
    const Answers answers{!kitty, kitty, true};
    const e2e::PtyRun run =
        e2e::run_in_pty({{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"}},
                        answering(answers, kitty ? kKitty : kSixel, "\x03"), {"--pixels"});
    const std::string& out = run.output;
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGINT) << run.status;
    const size_t picture = out.rfind(kitty ? kKitty : kSixel);
    ASSERT_NE(picture, std::string::npos);
    const std::string after = out.substr(picture);
    const size_t back = after.find("\x1b[?1049l");
    ASSERT_NE(back, std::string::npos) << "the user's screen never came back";
    const std::string off = after.substr(0, back);
    EXPECT_NE(off.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(off.find("\x1b[?1016l"), std::string::npos);
    if (kitty) {
      EXPECT_NE(off.find("\x1b_Ga=d,d=A"), std::string::npos) << "images left behind";
    } else {
      EXPECT_NE(off.find("\x1b[?80l"), std::string::npos) << "sixel display mode left on";
    }
  }
}

// Types each step's keys once its text has shown after the step before's.
e2e::PtyReply type_in_turn(std::vector<std::pair<std::string, std::string>> steps) {
  return [steps = std::move(steps), next = size_t{0},
          from = size_t{0}](const std::string& output) mutable {
    std::string keys;
    for (size_t at; next < steps.size() &&
                    (at = output.find(steps[next].first, from)) != std::string::npos;) {
      from = at + steps[next].first.size();
      keys += steps[next++].second;
    }
    return keys;
  };
}

// A click at the middle of a text cell, reported in the terminal's pixels
// (counted from 0) as a terminal with SGR-Pixels on sends it, the picture
// at scale 1.
std::string click_px(Cell at, Btn b = Btn::Left) {
  const std::string button = b == Btn::Left ? "0;" : "2;";
  const std::string where =
      std::to_string(at.col * 8 + 4) + ";" + std::to_string(at.row * 16 + 8);
  return "\x1b[<" + button + where + "M\x1b[<" + button + where + "m";
}

// A right click on 終　了 with no map open starts the shell: the picture
// goes before the shell gets the terminal (kitty's images deleted, the
// screen cleared with the sixel images on it) and comes back whole after
// it, equal to the screen the rig shows after the same run.
TEST(TerminalPixelDetection, TheShellGetsTheTerminalWithoutThePictureAndItComesBackWhole) {
  constexpr const char* kShellSays = "THE SHELL RUNS";
  TempFolder folder("pixel-shell");
  const std::string shell = folder / "shell.sh";
  std::ofstream(shell) << "#!/bin/sh\nprintf '" << kShellSays << "\\n'\n";
  std::filesystem::permissions(shell, std::filesystem::perms::owner_all);

  Rig rig;
  int runs = 0;
  rig.machine().host_set_runner([&](const ProgramRequest&) {
    ++runs;
    return 0;
  });
  rig.start();
  rig.click(kQuit, Btn::Right);
  ASSERT_EQ(runs, 1) << "the rig ran no shell";

  for (const bool kitty : {false, true}) {
    SCOPED_TRACE(kitty ? "kitty" : "sixel");
    const char* picture = kitty ? kKitty : kSixel;
    const Answers answers{!kitty, kitty, true};
    // Once the picture after the shell has ended, 終　了 again: what came
    // until then is the screen the shell gave back.
    const std::string quit = click_px(kQuit);
    size_t back_until = 0;
    const e2e::PtyReply steps = type_in_turn({{picture, click_px(kQuit, Btn::Right)},
                                              {kShellSays, ""},
                                              {picture, ""},
                                              {kitty ? "\x1b_Gm=0;" : "", ""},
                                              {"\x1b\\", quit}});
    const e2e::PtyRun run = e2e::run_in_pty(
        {{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"}, {"SHELL", shell}},
        answering(answers,
                  [&, steps](const std::string& output) mutable {
                    const std::string keys = steps(output);
                    if (keys == quit) back_until = output.size();
                    return keys;
                  }),
        {"--pixels"});
    const std::string& out = run.output;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    const size_t said = out.find(kShellSays);
    ASSERT_NE(said, std::string::npos) << "the shell never ran";

    // Off before the shell: after the last picture, before the shell's line.
    const size_t last_before = out.rfind(picture, said);
    ASSERT_NE(last_before, std::string::npos);
    const std::string handed_over = out.substr(last_before, said - last_before);
    const size_t cleared = handed_over.find("\x1b[2J");
    EXPECT_NE(cleared, std::string::npos) << "the picture stays under the shell";
    if (kitty) {
      EXPECT_NE(handed_over.find("\x1b_Ga=d,d=A"), std::string::npos) << "images left";
    }
    EXPECT_LT(cleared, handed_over.find("\x1b[?1049l")) << "cleared on the user's screen";

    // Back after it, whole: a terminal that saw nothing before shows the
    // rig's screen from what came after the shell.
    ASSERT_GT(back_until, said) << "no picture after the shell";
    PixelTerminal fresh(640, 25 * 17, 8, 17);
    fresh.feed(std::string_view(out).substr(said, back_until - said));
    ASSERT_FALSE(fresh.error()) << fresh.error_text();
    EXPECT_EQ(image_difference(terminal_picture(rig.machine(), 1, !kitty),
                               fresh.picture(640, 400)),
              "");
  }
}

}  // namespace
}  // namespace pk::test

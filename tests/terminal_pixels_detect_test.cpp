// Which output the real plotkit started with --pixels chooses, on a
// pseudo-terminal whose other end answers the start's queries as a given
// terminal does: sixel where the device attributes list 4, kitty graphics
// where the graphics query is answered, and text with a reason on standard
// error where neither is, or where the terminal never says its size in
// pixels. The picture is gone again when the program ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <regex>
#include <string>

#include "e2e/pty_run.h"

namespace pk::test {
namespace {

// What a terminal answers.
struct Answers {
  bool sixel = false;                             // attribute 4 in its device attributes
  bool kitty = false;                             // answers the kitty graphics query
  bool cell_size = false;                         // answers CSI 16 t with a cell of 8 x 16
  int kernel_width_px = 0, kernel_height_px = 0;  // TIOCGWINSZ
};

e2e::PtyReply answering(const Answers& a, const std::string& wait_for,
                        const std::string& keys = "\x1b") {
  static const std::regex request(
      R"(\x1b\[(?:\?([0-9]+)(\$p)|(6n|c|16t|14t))|\x1b_G([^\x1b]*)\x1b\\)");
  return [a, typed = e2e::type_after(wait_for, keys),
          scanned = size_t{0}](const std::string& output) mutable {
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

}  // namespace
}  // namespace pk::test

// Which host runs the editor: --window and --terminal, else the terminal
// when standard input and output are terminals, else the window when a
// display is there, else a clear error; and a window that cannot open.
#include <gtest/gtest.h>

#include "e2e/tmux_session.h"
#include "temp_folder.h"

namespace pk::test {
namespace {

struct Outcome {
  std::string output;
  int status;
};

// plotkit with no terminal on its input and output and no display.
Outcome run_headless(const std::string& args) {
  const TempFolder home_folder("choice-home");
  const std::string home = home_folder.path();
  const std::string out = e2e::run(
      "env -u DISPLAY -u WAYLAND_DISPLAY PLOTKIT_HOME=" + e2e::shell_quote(home) + " " +
      e2e::shell_quote(e2e::plotkit_binary()) + " " + args + " </dev/null 2>&1; echo \"EXIT=$?\"");
  const size_t at = out.rfind("EXIT=");
  return {out.substr(0, at), at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 5)};
}

TEST(HostChoice, WithoutATerminalOrADisplayItSaysSo) {
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"", "plotkit: no terminal and no display to show the editor on"},
      {"--window", "plotkit: cannot open a window"},
      {"--terminal", "plotkit: the terminal host needs a terminal on its input and output"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome o = run_headless(c.args);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
  }
}

}  // namespace
}  // namespace pk::test

// One run of the editor in the terminal: ask the terminal what it can do,
// take it, run the editor with this host, give the terminal back, and leave
// the last text screen in the shell so its farewell stays readable.
#include "hosts/terminal/terminal_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "hosts/common/program_runner.h"
#include "hosts/common/screen_dump.h"
#include "hosts/common/session.h"
#include "hosts/terminal/probe.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/terminal/tty.h"
#include "platform/machine.h"

namespace pk {
namespace {

constexpr int kProbeTimeoutMs = 300;

// The rows of the text screen up to the last one that holds anything,
// without their trailing blanks, as the DOS screen shows them.
void print_final_screen(const Machine& m) {
  int last = -1;
  std::string rows[kScreenRows];
  for (int r = 0; r < kScreenRows; ++r) {
    rows[r] = screen_row_utf8(m, r);
    while (!rows[r].empty() && rows[r].back() == ' ') rows[r].pop_back();
    if (!rows[r].empty()) last = r;
  }
  for (int r = 0; r <= last; ++r) std::printf("%s\n", rows[r].c_str());
  std::fflush(stdout);
}

}  // namespace

int run_in_terminal(Machine& m, const SessionOptions& options, const std::function<int()>& body) {
  term::TtySession tty(STDIN_FILENO, STDOUT_FILENO);
  const char* term_env = std::getenv("TERM");
  const std::string term_name = term_env ? term_env : "";
  if (!tty.enter_raw()) {
    std::fprintf(stderr, "plotkit: the terminal host needs a terminal on its input and output\n");
    return 1;
  }
  term::InputDecoder early;
  std::vector<term::TermInput> early_input;
  term::TerminalAnswers answers;
  if (term_name != "dumb") {
    tty.enter_alternate();  // the queries draw: not on the user's screen
    answers = term::probe_terminal(tty, early, kProbeTimeoutMs, &early_input);
  }
  const bool mouse = term::mouse_answers(options.mouse, term_name, answers.sgr_mouse_mode);
  // A terminal mouse has two buttons: the reading of a Microsoft-style driver.
  m.host_mouse_present(mouse, 2);

  const auto depth = term::wants_truecolor(std::getenv("COLORTERM"))
                         ? term::ColourDepth::Truecolor
                         : term::ColourDepth::Indexed256;
  tty.enter_screen(answers.kitty_keys);
  const auto unsure = answers.unsure_glyph_cells == 1   ? term::UnsureWidth::Narrow
                      : answers.unsure_glyph_cells == 2 ? term::UnsureWidth::Wide
                                                        : term::UnsureWidth::Unknown;
  term::TerminalHost host(tty, depth, answers.kitty_keys, unsure);
  host.deliver(m, early_input);

  const char* shell = std::getenv("SHELL");
  const auto run_program = [&](const ProgramRequest& request) {
    const ProgramCommand cmd = command_for(request, m.dos(), shell);
    tty.leave();
    const int result = run_command(cmd);
    tty.reenter();
    host.invalidate();
    return result;
  };
  const int code = run_session(m, host, options, run_program, body, [&] { tty.leave(); });
  print_final_screen(m);
  return code;
}

}  // namespace pk

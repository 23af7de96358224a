// One run of the editor in the terminal: check that the terminal's
// character set can show the editor, ask the terminal what it can do, take
// it, run the editor with this host, give the terminal back, and leave the
// last text screen in the shell so its farewell stays readable.
#include "hosts/terminal/terminal_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "hosts/common/program_runner.h"
#include "hosts/common/screen_dump.h"
#include "hosts/common/session.h"
#include "hosts/terminal/cell_output.h"
#include "hosts/terminal/charset.h"
#include "hosts/terminal/pixel_setup.h"
#include "hosts/terminal/probe.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/terminal/tty.h"
#include "platform/machine.h"

namespace pk {
namespace {

constexpr int kProbeTimeoutMs = 300;

// Why the editor found no mouse, for the line that says how to force it.
std::string no_mouse_reason(MouseSetting setting, const std::string& term, bool refused) {
  if (setting == MouseSetting::Off) return "started with --no-mouse";
  if (term == "dumb" || term == "linux" || term.rfind("linux-", 0) == 0)
    return "TERM=" + term + " reports no mouse";
  if (refused) return "the terminal refused mouse reporting";
  return "the terminal cannot report the mouse";
}

// A picture's modes: sixel images from the screen's top left, never
// scrolling it (sixel display mode); the mouse in pixels where the
// terminal reports so. On the way out the picture goes first.
std::string picture_on(const term::PixelSetup& setup) {
  std::string on;
  if (setup.protocol == term::PixelProtocol::Sixel) on += "\x1b[?80h";  // sixel display mode
  if (setup.pointer_pixels) on += "\x1b[?1016h";                        // SGR-Pixels
  return on;
}

std::string picture_off(const term::PixelSetup& setup) {
  std::string off;
  if (setup.protocol == term::PixelProtocol::Kitty) off += term::kKittyDeleteAll;
  off += "\x1b[H\x1b[2J";  // the picture off the editor's screen
  if (setup.pointer_pixels) off += "\x1b[?1016l";
  if (setup.protocol == term::PixelProtocol::Sixel) off += "\x1b[?80l";
  return off;
}

}  // namespace

int run_in_terminal(Machine& m, const SessionOptions& options, const std::function<int()>& body,
                    const PixelOutputMaker& make_pixels) {
  std::string codeset;
  const term::Charset charset = term::charset_from_environment(&codeset);
  if (charset == term::Charset::Unsupported) {
    std::fprintf(stderr,
                 "plotkit: the locale's character set (%s) cannot show Japanese text; run it "
                 "with a UTF-8 locale (for example LANG=C.UTF-8), ja_JP.eucJP or ja_JP.SJIS\n",
                 codeset.c_str());
    return 1;
  }
  term::Transcoder transcoder(charset);
  term::TtySession tty(STDIN_FILENO, STDOUT_FILENO);
  const char* term_env = std::getenv("TERM");
  const std::string term_name = term_env ? term_env : "";
  if (!tty.enter_raw()) {
    std::fprintf(stderr, "plotkit: the terminal host needs a terminal on its input and output\n");
    return 1;
  }
  // A dumb terminal takes no escape sequence: no queries, no screen of its
  // own, the text screen printed as lines.
  const bool plain = term_name == "dumb";
  term::InputDecoder early;
  early.set_charset(charset);
  std::vector<term::TermInput> early_input;
  term::TerminalAnswers answers;
  if (!plain) {
    // The queries draw: on the editor's screen, not the user's. Everything
    // is asked in one round trip, so the first frame comes sooner.
    tty.enter_screen(false);
    std::string queries;
    transcoder.convert(term::kProbeQueries, queries);
    if (options.mouse == MouseSetting::Detect) queries += term::kTrackingQueries;
    if (options.pixels != PixelSetting::Text) queries += term::kPixelQueries;
    queries += term::kAnswersEnd;
    answers = term::probe_terminal(tty, early, kProbeTimeoutMs, &early_input, queries);
    if (answers.kitty_keys) tty.take_kitty_keys();
  }
  bool mouse = term::mouse_answers(options.mouse, term_name, answers.sgr_mouse_mode);
  bool refused = false;
  if (!plain && mouse && term::mouse_needs_recheck(options.mouse, answers.sgr_mouse_mode)) {
    refused = term::mouse_still_off(answers);
    mouse = !refused;
  }
  const auto depth = term::wants_truecolor(std::getenv("COLORTERM"))
                         ? term::ColourDepth::Truecolor
                         : term::ColourDepth::Indexed256;
  // A terminal mouse has two buttons: the reading of a Microsoft-style driver.
  m.host_mouse_present(mouse, 2);

  // Ambiguous characters take as many cells as the measure at start showed
  // (xterm under luit draws ■ ─ ↑ in one, mlterm in two); a terminal of a
  // Japanese set that did not answer most likely draws them two wide.
  auto unsure = answers.unsure_glyph_cells == 1   ? term::UnsureWidth::Narrow
                : answers.unsure_glyph_cells == 2 ? term::UnsureWidth::Wide
                                                  : term::UnsureWidth::Unknown;
  if (charset != term::Charset::Utf8 && unsure == term::UnsureWidth::Unknown)
    unsure = term::UnsureWidth::Wide;
  // A picture where one is asked for and the terminal draws one; else the
  // terminal's own characters, and the reason said at the end.
  std::string no_pixels;
  std::unique_ptr<term::ScreenOutput> output;
  if (options.pixels != PixelSetting::Text) {
    term::TerminalSize size;
    tty.size(&size);
    term::PixelSetup setup = term::choose_pixels(options.pixels, answers, size);
    if (plain) {
      setup = {};
      setup.reason = "TERM=dumb takes no pictures";
    }
    if (setup.protocol != term::PixelProtocol::None && !make_pixels)
      setup.reason = "this program has no pixel output";
    if (setup.protocol != term::PixelProtocol::None && make_pixels) {
      output = make_pixels(setup, &setup.reason);
      if (output) tty.take_picture_modes(picture_on(setup), picture_off(setup));
    }
    if (!output) no_pixels = setup.reason;
  }
  if (!output) output = std::make_unique<term::CellOutput>(depth, unsure);
  term::TerminalHost host(tty, std::move(output), answers.kitty_keys);
  host.set_charset(charset, &transcoder);
  host.set_plain(plain);
  host.deliver(m, early_input);

  const char* shell = std::getenv("SHELL");
  const auto run_program = [&](const ProgramRequest& request) {
    const ProgramCommand cmd = command_for(request, m.dos(), shell);
    host.clear_picture();
    tty.leave();
    const int result = run_command(cmd);
    tty.reenter();
    host.invalidate();
    return result;
  };
  const int code = run_session(m, host, options, run_program, body, [&] { tty.leave(); });
  std::string last;
  // A dumb terminal gets no column moves: most draw ambiguous characters narrow.
  transcoder.convert(term::screen_lines(m, "\n", plain ? term::UnsureWidth::Narrow : unsure), last);
  std::fputs(last.c_str(), stdout);
  std::fflush(stdout);
  if (!no_pixels.empty())
    std::fprintf(stderr, "plotkit: no picture: %s; the terminal shows text\n", no_pixels.c_str());
  if (!mouse) {
    std::fprintf(stderr, "plotkit: no mouse: %s; start it with --mouse to use the mouse anyway\n",
                 no_mouse_reason(options.mouse, term_name, refused).c_str());
  }
  return code;
}

}  // namespace pk

// One run of the editor in the terminal: check that the terminal's
// character set can show the editor, ask the terminal what it can do, take
// it, run the editor with this host, give the terminal back, and leave the
// last text screen in the shell so its farewell stays readable.
#include "hosts/terminal/terminal_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "hosts/common/program_runner.h"
#include "hosts/common/screen_dump.h"
#include "hosts/common/session.h"
#include "hosts/terminal/cell_output.h"
#include "hosts/terminal/charset.h"
#include "hosts/terminal/pixel_setup.h"
#include "hosts/terminal/probe.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/terminal/terminfo.h"
#include "hosts/terminal/tty.h"
#include "platform/machine.h"

namespace pk {
namespace {

constexpr int kProbeTimeoutMs = 300;

// The terminal's late answer that it cannot report the mouse, after the
// editor found one: the run is started again, without it.
struct NoMouseAfterAll {};

// The screen and the devices as the editor finds them at power-on, for a
// run started again; its files and its command line stay.
void power_on_devices(Machine& m) {
  const Machine fresh;
  m.text = fresh.text;
  m.console = fresh.console;
  m.graphics = fresh.graphics;
  m.mouse = fresh.mouse;
  m.keys = fresh.keys;
}

// Whether the mouse answers by what the terminal said.
bool mouse_by_answers(MouseSetting setting, const std::string& term,
                      const term::TerminalAnswers& a, bool* refused) {
  bool answers = term::mouse_answers(setting, term, a.sgr_mouse_mode);
  if (answers && term::mouse_needs_recheck(setting, a.sgr_mouse_mode)) {
    *refused = term::mouse_still_off(a);
    answers = !*refused;
  }
  return answers;
}

// How many cells an ambiguous character took at start, else `unsure`.
term::UnsureWidth measured_width(const term::TerminalAnswers& a, term::UnsureWidth unsure) {
  return a.unsure_glyph_cells == 1   ? term::UnsureWidth::Narrow
         : a.unsure_glyph_cells == 2 ? term::UnsureWidth::Wide
                                     : unsure;
}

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
  // Ambiguous characters take as many cells as the measure at start shows
  // (xterm under luit draws ■ ─ ↑ in one, mlterm in two); until it is in,
  // or when a terminal of a Japanese set does not answer, they are drawn as
  // most such terminals draw them (two wide), and in UTF-8 so that either
  // width shows right.
  auto unsure = charset != term::Charset::Utf8 ? term::UnsureWidth::Wide
                                               : term::UnsureWidth::Unknown;
  // NO_COLOR set and not empty: the terminal's own colours (no-color.org).
  const char* no_color = std::getenv("NO_COLOR");
  const auto depth = no_color && *no_color ? term::ColourDepth::TerminalColours
                     : term::wants_truecolor(std::getenv("COLORTERM"))
                         ? term::ColourDepth::Truecolor
                         : term::ColourDepth::Indexed256;
  // Where erased cells do not take the current background, blanks are written.
  const bool background_erase = term::erases_in_background(term_name, term::terminfo_folders());
  // The mouse answers unless the terminal says otherwise.
  bool mouse = term::mouse_answers(options.mouse, term_name, -1);
  bool refused = false;
  bool kitty_keys = false;
  std::string queries;
  if (!plain) {
    // The queries draw: on the editor's screen, not the user's. Everything
    // is asked in one round trip.
    tty.enter_screen(false);
    transcoder.convert(term::kProbeQueries, queries);
    if (options.mouse == MouseSetting::Detect) queries += term::kTrackingQueries;
    if (options.pixels != PixelSetting::Text) queries += term::kPixelQueries;
    queries += term::kAnswersEnd;
  }
  // A picture where one is asked for and the terminal draws one; else the
  // terminal's own characters, and the reason said at the end. A picture
  // is chosen by the answers, so they are waited for.
  std::string no_pixels;
  std::unique_ptr<term::ScreenOutput> output;
  if (options.pixels != PixelSetting::Text) {
    term::TerminalAnswers answers;
    if (!plain) {
      answers = term::probe_terminal(tty, early, kProbeTimeoutMs, &early_input, queries);
      kitty_keys = answers.kitty_keys;
      if (kitty_keys) tty.take_kitty_keys();
      mouse = mouse_by_answers(options.mouse, term_name, answers, &refused);
      unsure = measured_width(answers, unsure);
    }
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
  // A terminal mouse has two buttons: the reading of a Microsoft-style driver.
  m.host_mouse_present(mouse, 2);
  if (!output) output = std::make_unique<term::CellOutput>(depth, unsure, background_erase);
  term::TerminalHost host(tty, std::move(output), kitty_keys);
  host.set_charset(charset, &transcoder);
  host.set_plain(plain);
  host.deliver(m, early_input);
  if (!plain && options.pixels == PixelSetting::Text) {
    // The terminal's own characters need no answer to draw: the editor
    // draws its first screen while the terminal answers, so one far away
    // costs no time before it shows, and the answers are taken as they come.
    tty.write_all(queries);
    host.await_answers(term::steady_ms() + kProbeTimeoutMs, [&](const term::TerminalAnswers& a) {
      if (a.kitty_keys) {
        tty.take_kitty_keys();
        host.set_kitty_keys(true);
      }
      if (measured_width(a, unsure) != unsure) {
        unsure = measured_width(a, unsure);
        host.set_output(std::make_unique<term::CellOutput>(depth, unsure, background_erase));
      }
      // A terminal that cannot report the mouse after all: the editor that
      // has not yet asked for the driver finds none, and one that has
      // starts again to say so, unless the person is using the mouse.
      if (mouse_by_answers(options.mouse, term_name, a, &refused) || !mouse ||
          host.person_heard())
        return;
      mouse = false;
      m.host_mouse_present(false, 2);
      if (m.mouse.was_reset) throw NoMouseAfterAll{};
    });
  }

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
  int code = 0;
  for (;;) {
    try {
      code = run_session(m, host, options, run_program, body, [&] { tty.leave(); });
      break;
    } catch (const NoMouseAfterAll&) {
      tty.reenter();
      power_on_devices(m);
      m.host_mouse_present(false, 2);
      host.invalidate();
    }
  }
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

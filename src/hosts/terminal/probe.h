// What the terminal can do, asked once at start: whether it reports the
// mouse in the SGR form and whether it speaks the kitty keyboard protocol.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/mouse_setting.h"
#include "hosts/terminal/input_decoder.h"

namespace pk::term {

class TtySession;

struct TerminalAnswers {
  int sgr_mouse_mode = -1;       // the DECRQM value for mode 1006; -1 when not answered
  // The same for the tracking modes 1000 (presses), 1002 (drags) and 1003
  // (all motion), in that order.
  std::array<int, 3> mouse_tracking_modes = {-1, -1, -1};
  bool kitty_keys = false;
  int unsure_glyph_cells = 0;  // cells an ambiguous-width glyph took; 0 when not answered
  // What the picture queries found: sixel among the device attributes, an
  // answer to the kitty graphics query, the size of a cell and of the
  // window in pixels (0 when not answered), and DECRQM for SGR-Pixels.
  bool sixel = false;
  bool kitty_graphics = false;
  int cell_w_px = 0, cell_h_px = 0;
  int window_w_px = 0, window_h_px = 0;
  int sgr_pixels_mode = -1;
  bool complete = false;  // the device attributes came: every answer is in
};

// Takes `e` into `answers` when it is an answer to the queries; false for
// any other input.
bool take_answer(TerminalAnswers& answers, const TermInput& e);

// The queries, sent once the screen is taken with mouse reporting on, all
// in one round trip: DECRQM for SGR mouse mode, the kitty flags, where the
// cursor ends after a glyph of ambiguous width (■); when the mouse is to be
// detected, DECRQM for the tracking modes (a terminal that knows the SGR
// form may still track the mouse in none of them); then the primary device
// attributes, which every terminal answers, so the wait ends early.
inline constexpr const char* kProbeQueries =
    "\x1b[?1006$p\x1b[?u\x1b[H\xe2\x96\xa0\x1b[6n\x1b[H\x1b[2K";
inline constexpr const char* kTrackingQueries = "\x1b[?1000$p\x1b[?1002$p\x1b[?1003$p";
// For a picture, asked only when the command line wants one: the kitty
// graphics query (a 1 x 1 image the terminal only checks), the size of a
// cell and of the window in pixels, and DECRQM for mouse reports in pixels.
inline constexpr const char* kPixelQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[14t\x1b[?1016$p";
inline constexpr const char* kAnswersEnd = "\x1b[c";

// Sends `queries` and reads the answers for at most `timeout_ms`; other
// input that arrives meanwhile is kept in `other`.
TerminalAnswers probe_terminal(const TtySession& tty, InputDecoder& decoder, int timeout_ms,
                               std::vector<TermInput>* other, std::string_view queries);

// Whether the mouse driver answers: as `setting` says when it is On or Off, else
// yes unless TERM is "dumb" or the Linux console, or the terminal said it
// does not know the SGR mouse mode (DECRQM 0) or can never set it (4).
bool mouse_answers(MouseSetting setting, const std::string& term, int sgr_mouse_mode);

// Whether the first answer calls for asking again after mouse reporting is
// turned on (the terminal said it knows the SGR mode), and whether the
// second answer shows reporting still off: it answered for a tracking mode
// and none of them reads as set.
bool mouse_needs_recheck(MouseSetting setting, int sgr_mouse_mode);
bool mouse_still_off(const TerminalAnswers& recheck);

// 24-bit colour where COLORTERM says so.
bool wants_truecolor(const char* colorterm);

}  // namespace pk::term

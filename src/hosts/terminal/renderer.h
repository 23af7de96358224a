// The renderer: the bytes that bring the terminal from the frame it shows to
// the next one. It compares cell by cell with the last frame sent, moves the
// cursor only where the next change is not where the cursor already stands,
// and changes colours only when they differ from the pen in use. Where rows
// moved (the edit window scrolling), the terminal may move them in a scroll
// region first, when that and the cells it leaves wrong cost fewer bytes.
#pragma once

#include <cstdint>
#include <string>

#include "hosts/terminal/frame.h"

namespace pk::term {

// TerminalColours (NO_COLOR): no colour of plotkit's, the terminal's own
// foreground and background, a highlight in reverse video; the painter
// marks a highlight by the background kReverseBackground.
enum class ColourDepth { Truecolor, Indexed256, TerminalColours };

// How wide the terminal draws characters of ambiguous width, as measured at
// start; unknown when it did not answer.
enum class UnsureWidth { Unknown, Narrow, Wide };

struct RenderStats {
  uint64_t frames = 0;
  uint64_t bytes = 0;
  uint64_t cells = 0;
  uint64_t last_bytes = 0;
  uint64_t last_cells = 0;
  uint64_t scrolls = 0;  // frames whose rows the terminal moved instead of being sent

  // Counts a present that sent `sent` bytes and last_cells cells; one that
  // sent nothing is no frame.
  void count_present(uint64_t sent) {
    last_bytes = sent;
    if (!sent) return;
    ++frames;
    bytes += sent;
    cells += last_cells;
  }
};

struct RowScroll;

class Renderer {
 public:
  explicit Renderer(ColourDepth depth) : depth_(depth) {}

  // Appends to `out` what changes the terminal to `frame` and `cursor`.
  // With `rows`, only those rows can differ from the frame rendered last.
  void render(const TermFrame& frame, const CursorState& cursor, std::string& out,
              const RowMask* rows = nullptr);
  // The next frame repaints everything (after a resize, a resume, a program
  // that used the terminal).
  void invalidate() { valid_ = false; }
  const RenderStats& stats() const { return stats_; }
  ColourDepth depth() const { return depth_; }
  void set_unsure_width(UnsureWidth w) { unsure_ = w; }
  // Whether the terminal fills erased cells with the current background
  // (bce); without it a repaint writes blanks where it would erase.
  void set_background_erase(bool on) { background_erase_ = on; }

 private:
  void move_to(int row, int col, const TermFrame& frame, std::string& out);
  void set_pen(const TermCell& cell, std::string& out);
  void put_colour(bool foreground, uint32_t colour, std::string& out);
  void put_cell(int index, const TermFrame& frame, std::string& out);
  // True where the cell's glyph also covers the cell after it here.
  bool joins_next(const TermCell& cell) const;
  void scroll_rows(const RowScroll& scroll, const TermFrame& frame, std::string& out);
  // Sends the cells that differ from what the terminal shows, then the cursor.
  void send_changes(const TermFrame& frame, const CursorState& cursor, std::string& out,
                    const RowMask* rows);

  ColourDepth depth_;
  UnsureWidth unsure_ = UnsureWidth::Unknown;
  bool background_erase_ = true;
  TermFrame shown_{};
  bool valid_ = false;
  // The pen and cursor the terminal has now, when known.
  bool pen_known_ = false;
  uint32_t pen_fg_ = 0, pen_bg_ = 0;
  bool pen_blink_ = false;
  bool cursor_known_ = false;
  int cur_row_ = 0, cur_col_ = 0;
  bool cursor_shown_ = false;
  bool cursor_shown_known_ = false;
  RenderStats stats_;
};

// The nearest entry of the 256-colour palette (the 6 x 6 x 6 cube or the grays).
int nearest_256(uint32_t colour);

// One row of `frame` as plain text that takes exactly the row's 80 cells in
// a terminal that draws ambiguous characters as `unsure` says (the screen
// left in the shell after the exit). Where the width is unknown, a column
// move follows each glyph whose width terminals disagree on.
std::string plain_row(const TermFrame& frame, int row, UnsureWidth unsure);

}  // namespace pk::term

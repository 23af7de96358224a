// Rendering runs in four steps: where rows moved, find the scroll that puts
// the most cells back in place and keep it if it makes the frame shorter;
// mark the cells that differ from the frame shown (a full-width glyph is
// redrawn whole when either half changes); send each run of marked cells
// with the cheapest cursor move in front of it; finally place or hide the
// text cursor.
#include "hosts/terminal/renderer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "hosts/terminal/charset.h"
#include "hosts/terminal/row_scroll.h"
#include "platform/sjis.h"

namespace pk::term {
namespace {

void put_number(int n, std::string& out) {
  char buf[12];
  int len = 0;
  do {
    buf[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  while (len) out += buf[--len];
}

// The background most cells of `frame` have.
uint32_t commonest_background(const TermFrame& frame) {
  std::vector<std::pair<uint32_t, int>> counts;
  for (const TermCell& cell : frame) {
    auto it = std::find_if(counts.begin(), counts.end(),
                           [&](const auto& c) { return c.first == cell.bg; });
    if (it == counts.end()) {
      counts.emplace_back(cell.bg, 1);
    } else {
      ++it->second;
    }
  }
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

int number_width(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// The column move to `col` (0-based) on the cursor's row.
void put_column(int col, std::string& out) {
  out += "\x1b[";
  put_number(col + 1, out);
  out += 'G';
}

// An ASCII stand-in for a one-cell line piece in a terminal that draws line
// pieces two cells wide.
char fallback(const TermCell& cell) {
  size_t i = 0;
  const char32_t ch = next_utf8(std::string_view(cell.utf8, cell.len), i);
  return ch >= 0x2500 && ch <= 0x257F ? box_stand_in(ch) : '?';
}

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

int nearest_level(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  return best;
}

}  // namespace

int nearest_256(uint32_t colour) {
  const int r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
  const int ri = nearest_level(r), gi = nearest_level(g), bi = nearest_level(b);
  const int cr = kCubeLevels[ri], cg = kCubeLevels[gi], cb = kCubeLevels[bi];
  const int cube_dist = (cr - r) * (cr - r) + (cg - g) * (cg - g) + (cb - b) * (cb - b);
  const int mean = (r + g + b) / 3;
  int gray = mean < 8 ? 0 : mean > 238 ? 23 : (mean - 8) / 10;
  if (gray > 23) gray = 23;
  const int gv = 8 + gray * 10;
  const int gray_dist = (gv - r) * (gv - r) + (gv - g) * (gv - g) + (gv - b) * (gv - b);
  if (gray_dist < cube_dist) return 232 + gray;
  return 16 + 36 * ri + 6 * gi + bi;
}

std::string plain_row(const TermFrame& frame, int row, UnsureWidth unsure) {
  std::string out;
  for (int col = 0; col < kScreenCols; ++col) {
    const TermCell& cell = frame[row * kScreenCols + col];
    if (cell.flags & kWideTail) continue;
    const int width = cell.flags & kWideLead ? 2 : 1;
    const std::string_view glyph(cell.utf8, cell.len);
    if (!(cell.flags & kUnsure)) {
      out += glyph;
    } else if (unsure == UnsureWidth::Narrow) {
      out += glyph;
      if (width == 2) out += ' ';
    } else if (unsure == UnsureWidth::Wide) {
      if (cell.flags & kLinePair) {
        out += glyph;  // one glyph across both cells of the piece
        ++col;
      } else if (width == 2) {
        out += glyph;
      } else {
        out += fallback(cell);
      }
    } else {
      // Blank both cells first, so nothing from before shows through a
      // glyph drawn one cell wide.
      if (width == 2) {
        out += "  ";
        put_column(col, out);
      }
      out += glyph;
      if (col + width < kScreenCols) put_column(col + width, out);
    }
  }
  return out;
}

bool Renderer::joins_next(const TermCell& cell) const {
  return (cell.flags & kWideLead) || (unsure_ == UnsureWidth::Wide && (cell.flags & kLinePair));
}

void Renderer::put_colour(bool foreground, uint32_t colour, std::string& out) {
  out += foreground ? "38;" : "48;";
  if (depth_ == ColourDepth::Indexed256) {
    out += "5;";
    put_number(nearest_256(colour), out);
    return;
  }
  out += "2;";
  put_number(static_cast<int>(colour >> 16 & 0xFF), out);
  out += ';';
  put_number(static_cast<int>(colour >> 8 & 0xFF), out);
  out += ';';
  put_number(static_cast<int>(colour & 0xFF), out);
}

void Renderer::set_pen(const TermCell& cell, std::string& out) {
  const bool blink = cell.flags & kBlink;
  if (depth_ == ColourDepth::TerminalColours) {
    // The terminal's own colours, reversed for a highlight: the whole pen
    // from its default each time, as reverse video has no off of its own
    // that every terminal knows.
    if (pen_known_ && cell.bg == pen_bg_ && blink == pen_blink_) return;
    out += "\x1b[0";
    if (cell.bg == kReverseBackground) out += ";7";
    if (blink) out += ";5";
    out += 'm';
    pen_known_ = true;
    pen_fg_ = cell.fg;
    pen_bg_ = cell.bg;
    pen_blink_ = blink;
    return;
  }
  const bool fg = !pen_known_ || (cell.fg != pen_fg_ && !cell.is_blank());
  const bool bg = !pen_known_ || cell.bg != pen_bg_;
  const bool bl = !pen_known_ || blink != pen_blink_;
  if (!fg && !bg && !bl) return;
  out += "\x1b[";
  bool sep = false;
  if (!pen_known_) {
    out += '0';  // from a known state: no underline, bold or the like left over
    sep = true;
  }
  if (fg) {
    if (sep) out += ';';
    put_colour(true, cell.fg, out);
    sep = true;
  }
  if (bg) {
    if (sep) out += ';';
    put_colour(false, cell.bg, out);
    sep = true;
  }
  if (bl && (blink || pen_known_)) {
    if (sep) out += ';';
    out += blink ? "5" : "25";
  }
  out += 'm';
  if (fg) pen_fg_ = cell.fg;
  pen_known_ = true;
  pen_bg_ = cell.bg;
  pen_blink_ = blink;
}

// The cheapest way from where the cursor stands: nothing, CR, CR LF, a
// relative move, rewriting the few unchanged cells in between, or CUP.
void Renderer::move_to(int row, int col, const TermFrame& frame, std::string& out) {
  if (cursor_known_ && cur_row_ == row && cur_col_ == col) return;
  if (cursor_known_ && cur_row_ == row && col > cur_col_) {
    const int gap = col - cur_col_;
    const int move_cost = 3 + number_width(gap);
    // Unchanged one-cell ASCII in the pen already set costs its bytes only.
    if (gap < move_cost && pen_known_) {
      bool ok = true;
      for (int c = cur_col_; c < col && ok; ++c) {
        const int at = row * kScreenCols + c;
        const TermCell& t = frame[at];
        ok = t.len == 1 && !(t.flags & (kWideLead | kWideTail | kUnsure)) &&
             !(c > 0 && (joins_next(frame[at - 1]) || joins_next(shown_[at - 1]))) &&
             (t.fg == pen_fg_ || t.is_blank()) && t.bg == pen_bg_ &&
             ((t.flags & kBlink) != 0) == pen_blink_;
      }
      if (ok) {
        for (int c = cur_col_; c < col; ++c) out += frame[row * kScreenCols + c].utf8[0];
        cur_col_ = col;
        return;
      }
    }
    out += "\x1b[";
    if (gap > 1) put_number(gap, out);
    out += 'C';
    cur_col_ = col;
    return;
  }
  if (cursor_known_ && row == cur_row_ + 1 && col == 0) {
    out += "\r\n";
  } else if (cursor_known_ && row == cur_row_ && col == 0) {
    out += '\r';
  } else if (cursor_known_ && row == cur_row_) {
    out += "\x1b[";
    put_number(col + 1, out);
    out += 'G';
  } else if (row == 0 && col == 0) {
    out += "\x1b[H";
  } else {
    out += "\x1b[";
    put_number(row + 1, out);
    if (col) {
      out += ';';
      put_number(col + 1, out);
    }
    out += 'H';
  }
  cursor_known_ = true;
  cur_row_ = row;
  cur_col_ = col;
}

void Renderer::put_cell(int index, const TermFrame& frame, std::string& out) {
  const TermCell& cell = frame[index];
  const int row = index / kScreenCols, col = index % kScreenCols;
  move_to(row, col, frame, out);
  set_pen(cell, out);
  const bool line_pair = unsure_ == UnsureWidth::Wide && (cell.flags & kLinePair);
  const int width = cell.flags & kWideLead || line_pair ? 2 : 1;
  const bool unsure = cell.flags & kUnsure;
  // The blank after a glyph drawn one cell wide shows the right half's own
  // colours (a highlight that ends on the left half stops there).
  const TermCell* tail = width == 2 ? &frame[index + 1] : nullptr;
  if (unsure && unsure_ == UnsureWidth::Unknown && width == 2) {
    // A glyph some terminals draw one cell wide and some two: blank both
    // cells, step back and draw it; where the cursor ends is then unknown.
    out += ' ';
    set_pen(*tail, out);
    out += ' ';
    set_pen(cell, out);
    if (col + 2 < kScreenCols) {
      out += "\b\b";
    } else {
      // From the margin a backspace counts from the last column: go there directly.
      put_column(col, out);
    }
    out.append(cell.utf8, cell.len);
    cursor_known_ = false;
  } else if (unsure && unsure_ == UnsureWidth::Narrow && width == 2) {
    out.append(cell.utf8, cell.len);
    set_pen(*tail, out);
    out += ' ';  // the glyph takes one cell: the pair's second is blank
    cur_col_ += 2;
  } else if (line_pair) {
    out.append(cell.utf8, cell.len);  // one glyph across both cells of the piece
    cur_col_ += 2;
  } else if (unsure && unsure_ == UnsureWidth::Wide && width == 1) {
    out += fallback(cell);  // one cell has no room for it here
    cur_col_ += 1;
  } else {
    out.append(cell.utf8, cell.len);
    cur_col_ += width;
    if (unsure && unsure_ == UnsureWidth::Unknown) cursor_known_ = false;
  }
  // Past the right margin the cursor waits to wrap with the next byte; only
  // CR, CR LF and absolute moves are sure from there (move_to uses nothing else).
  ++stats_.last_cells;
}

namespace {

// A flag no painted cell has: what the terminal shows in such a cell is not
// known, so it differs from every frame's cell and is sent.
constexpr uint8_t kNotKnown = 0x80;

}  // namespace

void Renderer::scroll_rows(const RowScroll& scroll, const TermFrame& frame, std::string& out) {
  const bool up = scroll.shift > 0;
  const int n = up ? scroll.shift : -scroll.shift;
  const int top = scroll.top, bottom = scroll.bottom;
  // The rows that come in are blank, in the current background in xterm
  // but in the default one in kitty: every cell of them is sent. The pen
  // takes their background first, so that where a terminal is wider than
  // the screen its columns beyond take it too.
  TermCell blank;
  blank.fg = pen_known_ ? pen_fg_ : rgb(255, 255, 255);
  blank.bg = frame[(up ? bottom - n + 1 : top) * kScreenCols].bg;
  blank.len = 1;
  blank.utf8[0] = ' ';
  set_pen(blank, out);
  TermCell unknown;
  unknown.flags = kNotKnown;
  out += "\x1b[";
  put_number(top + 1, out);
  out += ';';
  put_number(bottom + 1, out);
  out += 'r';  // the scroll region
  out += "\x1b[";
  if (n > 1) put_number(n, out);
  out += up ? 'S' : 'T';  // scroll the region up / down
  out += "\x1b[r";        // the whole screen again
  cursor_known_ = false;
  ++stats_.scrolls;
  const auto row_at = [&](int r) { return shown_.begin() + r * kScreenCols; };
  if (up) {
    for (int r = top; r + n <= bottom; ++r) std::copy_n(row_at(r + n), kScreenCols, row_at(r));
    std::fill(row_at(bottom - n + 1), row_at(bottom + 1), unknown);
  } else {
    for (int r = bottom; r - n >= top; --r) std::copy_n(row_at(r - n), kScreenCols, row_at(r));
    std::fill(row_at(top), row_at(top + n), unknown);
  }
}

void Renderer::render(const TermFrame& frame, const CursorState& cursor, std::string& out,
                      const RowMask* rows) {
  const size_t start = out.size();
  stats_.last_cells = 0;
  RowScroll scroll;
  if (!valid_) {
    // Clear in the terminal's own colours, so that cells beyond the 80 x 25
    // screen (a larger terminal) keep its background; then erase the
    // screen's rows in the background most of its cells have (the terminal
    // fills erased cells with the current one), and send what differs.
    out += "\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
    cursor_shown_ = false;
    cursor_shown_known_ = true;
    pen_known_ = false;
    TermCell blank;
    blank.fg = rgb(255, 255, 255);
    blank.bg = commonest_background(frame);
    blank.len = 1;
    blank.utf8[0] = ' ';
    set_pen(blank, out);
    // Without bce an erase shows the terminal's own background (GNU screen
    // would leave most of the sheet white): blanks are written instead.
    const char* row_fill = background_erase_ ? "\x1b[80X" : nullptr;  // erase the row's 80 cells
    for (int row = 0; row < kScreenRows; ++row) {
      if (row_fill) {
        out += row_fill;
      } else {
        out.append(kScreenCols, ' ');
        out += '\r';  // back from the margin, where the cursor waits to wrap
      }
      if (row + 1 < kScreenRows) out += row_fill ? "\r\n" : "\n";
    }
    cursor_known_ = true;
    cur_row_ = kScreenRows - 1;
    cur_col_ = 0;
    for (int i = 0; i < kScreenCells; ++i) {
      shown_[i] = blank;
      // A blank cell only needs sending if its colours differ from the clear.
      if (frame[i].len == 1 && frame[i].utf8[0] == ' ' && frame[i].bg == blank.bg &&
          !(frame[i].flags & kBlink))
        shown_[i] = frame[i];
    }
    valid_ = true;
    send_changes(frame, cursor, out, nullptr);
  } else if ((!rows || std::count(rows->begin(), rows->end(), true) >= 2) &&
             find_row_scroll(shown_, frame, rows, &scroll)) {
    // Both ways are tried, and the terminal gets the shorter: moved rows
    // over the ruled grid can cost more to mend than to send.
    Renderer moved = *this;
    std::string by_scroll;
    moved.scroll_rows(scroll, frame, by_scroll);
    moved.send_changes(frame, cursor, by_scroll, nullptr);  // the rows that came in are blank
    const size_t mark = out.size();
    send_changes(frame, cursor, out, rows);
    if (by_scroll.size() < out.size() - mark) {
      out.resize(mark);
      out += by_scroll;
      *this = moved;
    }
  } else {
    send_changes(frame, cursor, out, rows);
  }
  stats_.count_present(out.size() - start);
}

void Renderer::send_changes(const TermFrame& frame, const CursorState& cursor, std::string& out,
                            const RowMask* rows) {
  std::array<bool, kScreenCells> dirty{};
  bool any = false;
  for (int i = 0; i < kScreenCells; ++i) {
    if (rows && !(*rows)[i / kScreenCols]) {
      i += kScreenCols - 1;  // a row the painter did not touch
      continue;
    }
    if (frame[i] == shown_[i]) continue;
    dirty[i] = true;
    any = true;
    const int col = i % kScreenCols;
    // Overwriting either cell of a glyph two cells wide redraws the glyph.
    if (col > 0 && (joins_next(frame[i - 1]) || joins_next(shown_[i - 1]))) dirty[i - 1] = true;
    if (col + 1 < kScreenCols && joins_next(shown_[i])) dirty[i + 1] = true;
  }
  if (any) {
    if (cursor_shown_ || !cursor_shown_known_) {
      out += "\x1b[?25l";  // no cursor flickering across the changes
      cursor_shown_ = false;
      cursor_shown_known_ = true;
    }
    for (int i = 0; i < kScreenCells; ++i) {
      if (!dirty[i]) continue;
      if (i % kScreenCols > 0 && joins_next(frame[i - 1])) continue;  // sent with its lead
      put_cell(i, frame, out);
    }
    if (rows) {
      for (int r = 0; r < kScreenRows; ++r)
        if ((*rows)[r])
          std::copy_n(frame.begin() + r * kScreenCols, kScreenCols,
                      shown_.begin() + r * kScreenCols);
    } else {
      shown_ = frame;
    }
  }
  if (cursor.visible) {
    move_to(cursor.row, cursor.col, frame, out);
    if (!cursor_shown_ || !cursor_shown_known_) out += "\x1b[?25h";
    cursor_shown_ = true;
    cursor_shown_known_ = true;
  } else if (cursor_shown_ || !cursor_shown_known_) {
    out += "\x1b[?25l";
    cursor_shown_ = false;
    cursor_shown_known_ = true;
  }
}

}  // namespace pk::term

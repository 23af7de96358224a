// Line drawing: a straight line of the selected palette character between
// two clicked cells, shown as a blinking preview before it is written.
//
// A line always runs from its left end P to its right end Q. Each column
// steps down (or up) by the slope, held in hundredths; the rows a steep
// step jumps over are filled in as gap cells in the same column.
#include "tools/line_draw.h"

#include <cstdlib>

#include "core/console_text.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/screen_layout.h"
#include "core/sheet.h"
#include "core/waits.h"
#include "tools/palette.h"

namespace pk {
namespace {

constexpr uint8_t kPreviewAttr = 0xC3;  // yellow, blinking

// The preview mark: the entry straight into the text screen, not the sheet.
void mark(Editor& ed, const CellPair& entry, PaletteKind kind, CellPos at) {
  const int cell = at.row * kScreenCols + at.col;
  ed.pc.set_text_code(cell, entry.left);
  ed.pc.set_text_attr(cell, kPreviewAttr);
  if (kind == PaletteKind::Full) {
    ed.pc.set_text_code(cell + 1, entry.right);
    ed.pc.set_text_attr(cell + 1, kPreviewAttr);
  }
}

void write_cell(Editor& ed, const CellPair& entry, PaletteKind kind, CellPos at) {
  const int cell = Sheet::cell_index(ed.sheet.top_line + at.row - kWindowFirstRow, at.col);
  ed.sheet.edit_data[cell] = entry.left;
  if (kind == PaletteKind::Full) ed.sheet.edit_data[cell + 1] = entry.right;
}

// A prompt over the shift labels of the command bar, which are cleared
// first so that no piece of a label or of the other prompt reads on after it.
void prompt(Editor& ed, const char* utf8) {
  blank_at(ed, kHintRow, 32, 46);
  print_at(ed, kHintRow, 32, utf8);
}

// The pointer cell; a full-width character starts in an even column.
CellPos pointer_cell(const Editor& ed, PaletteKind kind) {
  CellPos at = ed.mouse.cell;
  if (kind == PaletteKind::Full) at.col = static_cast<uint8_t>(at.col & ~1);
  return at;
}

}  // namespace

std::vector<CellPos> line_cells(CellPos p, CellPos q, PaletteKind kind) {
  std::vector<CellPos> cells;
  const int step_row = p.row <= q.row ? 1 : -1;
  const bool down = step_row > 0;
  if (p.col == q.col) {
    for (int r = p.row;; r += step_row) {
      cells.push_back({p.col, static_cast<uint8_t>(r)});
      if (r == q.row) break;
    }
    return cells;
  }
  const int col_step = kind == PaletteKind::Full ? 2 : 1;
  const int n = (q.col - p.col) / col_step;
  const int slope = 100 * std::abs(p.row - q.row) / n;  // hundredths, truncated
  const int whole = slope / 100, hundredths = slope % 100;
  int prev = p.row;
  for (int i = 1; i <= n + 1; ++i) {
    const auto col = static_cast<uint8_t>(p.col + col_step * (i - 1));
    int r = p.row + step_row * (i * whole + i * hundredths / 100);
    if (down ? r > q.row : r < q.row) r = q.row;
    // The truncated slope can leave a long shallow line a row short of Q;
    // the last column is Q's own, so it ends on Q's row.
    if (i == n + 1) r = q.row;
    for (int g = prev + step_row; prev != r && g != r; g += step_row)
      cells.push_back({col, static_cast<uint8_t>(g)});
    cells.push_back({col, static_cast<uint8_t>(r)});
    prev = r;
  }
  return cells;
}

void line_tool(Editor& ed, PaletteKind kind, int entry) {
  const CellPair ch = entry_cells(ed.settings, kind, entry);
  const CellPos s = pointer_cell(ed, kind);
  CellPos ended_at{};
  bool committed = false;
  for (;;) {
    prompt(ed, "\x1b[0m終点を選択して下さい．（左クリック）");
    mark(ed, ch, kind, s);
    // The click that gave the start (or dropped the last line) is let go
    // first, or it would be taken for the end point at once.
    wait_release(ed);

    CellPos e{};
    bool left_tool = false;
    for (;;) {
      ed.pc.pause_long();
      poll_mouse(ed);
      ed.pc.pause_tiny();
      if (ed.mouse.right) {
        ended_at = ed.mouse.cell;
        left_tool = true;
        break;
      }
      if (!ed.mouse.left || !in_edit_window(ed.mouse.cell.row)) continue;
      e = pointer_cell(ed, kind);
      break;
    }
    if (left_tool) break;

    const bool e_right = e.col >= s.col;
    const CellPos p = e_right ? s : e, q = e_right ? e : s;
    const std::vector<CellPos> cells = line_cells(p, q, kind);
    for (CellPos c : cells) mark(ed, ch, kind, c);
    prompt(ed, "\x1b[0m確定：左クリック　　取り消し：右クリック");
    // The end-point click is let go before the answer is taken.
    const bool commit = wait_answer(ed) == Answer::Left;
    ended_at = ed.mouse.cell;
    if (!commit) {
      // Dropped: the marks go, and another end point is asked for from S.
      clear_highlight(ed);
      refresh_edit_window(ed);
      continue;
    }
    write_cell(ed, ch, kind, p);
    for (CellPos c : cells) write_cell(ed, ch, kind, c);
    committed = true;
    break;
  }

  clear_highlight(ed);
  refresh_edit_window(ed);
  // The click that ended the line is let go before anything acts on it: held
  // on, the sub-menu would start another line or pick from the sheet.
  wait_release(ed);
  if (!committed) command_bar_click(ed, ended_at);
  blank_at(ed, kHintRow, 29, 48);
  print_shift_labels(ed);
}

}  // namespace pk

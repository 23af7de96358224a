#include "tools/two_point_tool.h"

#include "core/console_text.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/screen_layout.h"
#include "core/sheet.h"
#include "core/waits.h"
#include "tools/command_bar.h"
#include "tools/palette_box.h"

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
  const int cell = Sheet::cell_index(sheet_line_of_row(ed.sheet.top_line, at.row), at.col);
  ed.sheet.edit_data[cell] = entry.left;
  if (kind == PaletteKind::Full) ed.sheet.edit_data[cell + 1] = entry.right;
}

// A prompt over the bar's commands, which are cleared first so that no
// piece of a label or of the other prompt reads on after it.
void prompt(Editor& ed, const char* utf8) {
  const ScreenArea area = bar_prompt_area();
  blank_at(ed, area.row, area.first_col, area.last_col - area.first_col + 1);
  print_at(ed, area.row, area.first_col, utf8);
}

// The pointer cell; a full-width character starts in an even column.
CellPos pointer_cell(const Editor& ed, PaletteKind kind) {
  CellPos at = ed.mouse.cell;
  if (kind == PaletteKind::Full) at.col = static_cast<uint8_t>(at.col & ~1);
  return at;
}

}  // namespace

void run_two_point_tool(Editor& ed, PaletteKind kind, int entry, ShapeBetween shape_between) {
  const CellPair ch = entry_cells(ed.settings, kind, entry);
  const CellPos s = pointer_cell(ed, kind);
  CellPos ended_at{};
  bool committed = false;
  for (;;) {
    prompt(ed, "\x1b[0m終点を選択して下さい．（左クリック）");
    mark(ed, ch, kind, s);
    // The click that gave the start (or dropped the last shape) is let go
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

    const TwoPointShape shape = shape_between(s, e, kind);
    for (CellPos c : shape.preview) mark(ed, ch, kind, c);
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
    for (CellPos c : shape.commit) write_cell(ed, ch, kind, c);
    committed = true;
    break;
  }

  clear_highlight(ed);
  refresh_edit_window(ed);
  // The click that ended the tool is let go before anything acts on it: held
  // on, the sub-menu would start another shape or pick from the sheet.
  wait_release(ed);
  if (!committed) command_bar_click(ed, ended_at);
  const ScreenArea area = bar_prompt_area();
  blank_at(ed, area.row, area.first_col, area.last_col - area.first_col + 1);
  print_bar_commands(ed);
}

}  // namespace pk

/*
 * Keeps the bar as one constant table that printing, click handling and mode lookup all walk, so a
 * row's fields alone decide its behaviour. A row with a null command counts as a drawing mode, and
 * a click on it only stores the mode in ed.palette.draw_mode and reprints the labels. Any other
 * row runs its command at once.
 */
#include "tools/command_bar.h"

#include <string>

#include "core/console_text.h"
#include "core/editor.h"
#include "core/sheet.h"
#include "core/waits.h"
#include "tools/layout_view.h"
#include "tools/line_draw.h"
#include "tools/palette.h"
#include "tools/sheet_shift.h"

namespace pk {
namespace {

// Every cell a fast stroke went over since the last pass, not only where
// the pointer is now.
void draw_point_and_show(Editor& ed, PaletteKind kind, int entry) {
  visit_passed_cells(ed.mouse, [&] {
    // The row is tested for each visited cell because a stroke may leave the window and come back.
    if (in_edit_window(ed.mouse.cell.row)) draw_point(ed, kind, entry);
  });
  refresh_edit_window(ed);
}

// clang-format off
constexpr BarEntry kCommandBar[] = {
    {.place = kBarPoint, .mode = DrawMode::Point, .draw = draw_point_and_show,
     .draws_while_held = true},
    {.place = kBarLine, .mode = DrawMode::Line, .draw = line_tool},
    {.place = kBarShiftLeft, .command = shift_left, .once_per_press = true},
    {.place = kBarShiftRight, .command = shift_right, .once_per_press = true},
    {.place = kBarShiftUp, .command = shift_up, .once_per_press = true},
    {.place = kBarShiftDown, .command = shift_down, .once_per_press = true},
    {.place = kBarLayout, .command = layout_view},
};
// clang-format on

constexpr bool is_draw_mode(const BarEntry& e) { return e.command == nullptr; }

void print_label(Editor& ed, const BarEntry& e, bool reverse) {
  const std::string label = e.place.label_utf8;
  // The reversed form ends with a reset so that later text is not reversed; the plain form starts
  // with one to drop any attribute still set.
  print_at(ed, e.place.area.row, e.place.label_col,
           reverse ? "\x1b[7m" + label + "\x1b[0m" : "\x1b[0m" + label);
}

}  // namespace

bool colour_entry_shown(const Editor& ed, PaletteKind kind) {
  return kind == PaletteKind::Half && ed.startup.palette_flag == 0;
}

void set_draw_mode(Editor& ed, DrawMode mode) {
  ed.palette.draw_mode = mode;
  // Reprinting every mode label clears the old reversed one without having to know which it was.
  for (const BarEntry& e : kCommandBar)
    if (is_draw_mode(e)) print_label(ed, e, e.mode == mode);
}

void print_bar_commands(Editor& ed) {
  for (const BarEntry& e : kCommandBar)
    if (!is_draw_mode(e)) print_label(ed, e, false);
}

void print_command_bar(Editor& ed, PaletteKind kind) {
  set_draw_mode(ed, ed.palette.draw_mode);
  if (colour_entry_shown(ed, kind))
    print_at(ed, kColourEntry.row, kColourEntry.first_col, "\x1b[0m色変更");
  print_bar_commands(ed);
}

void command_bar_click(Editor& ed, CellPos at) {
  for (const BarEntry& e : kCommandBar) {
    if (!e.place.area.contains(at)) continue;
    if (is_draw_mode(e)) {
      set_draw_mode(ed, e.mode);
    } else {
      e.command(ed);
      if (e.once_per_press) wait_release(ed);
    }
    return;
  }
}

const BarEntry& draw_mode_entry(DrawMode mode) {
  for (const BarEntry& e : kCommandBar)
    if (is_draw_mode(e) && e.mode == mode) return e;
  // A mode without a row falls back to the first entry, so that one must stay a drawing mode with
  // a draw function.
  return kCommandBar[0];
}

ScreenArea bar_prompt_area() {
  // Starts inside out, so the first command entry sets the left edge.
  ScreenArea area{kHintRow, kScreenCols, 0};
  for (const BarEntry& e : kCommandBar) {
    if (is_draw_mode(e)) continue;
    if (e.place.label_col < area.first_col) area.first_col = e.place.label_col;
    if (e.place.area.last_col > area.last_col) area.last_col = e.place.area.last_col;
  }
  return area;
}

}  // namespace pk

// Helpers for driving the piece tools as a user does: pick a tool in the
// menu, a direction in the box, fill a patch of the sheet so that written
// blanks show, and compare a piece's rectangle on the sheet.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screen_layout.h"
#include "rig.h"
#include "stamping/stamping.h"
#include "stamping/stamping_state.h"

namespace pk::test {

// Where a click picks each tool; {20, 5}, the menu box's title, for none.
inline Cell tool_cell(MenuItem item) {
  return item == MenuItem::None ? Cell{kMenuUpperRow, 5} : menu_cell(item);
}

// The column of row 18 that a click picks each direction at.
inline int direction_col(RoadDirection d) {
  switch (d) {
    case RoadDirection::Horizontal:
      return 16;
    case RoadDirection::Vertical:
      return 12;
    case RoadDirection::RightDiagonal:
      return 22;
    case RoadDirection::LeftDiagonal:
      return 30;
    default:
      return 5;
  }
}

inline void pick(Rig& rig, MenuItem item) {
  const Cell at = tool_cell(item);
  rig.click(at.row, at.col);
}

inline void pick_road(Rig& rig, MenuItem item, RoadDirection d) {
  pick(rig, item);
  rig.click(18, direction_col(d));
}

// Fills sheet lines first..last, every column, with `ch`.
inline void fill_sheet(Rig& rig, int first_line, int last_line, char ch = 'x') {
  for (int line = first_line; line <= last_line; ++line)
    rig.set_sheet_text(line, 0, std::string(kSheetCols, ch));
}

// Clicks the scroll arrows until the window's top line is `line`: a line
// a click, so a click that scrolls nothing ends it with a failure.
inline void scroll_to(Rig& rig, int line) {
  while (rig.ed().sheet.top_line != line) {
    const int before = rig.ed().sheet.top_line;
    rig.click(before < line ? 18 : 0, 0);
    if (rig.ed().sheet.top_line == before) {
      ADD_FAILURE() << "a click on the scroll arrow left the top line at " << before
                    << " on the way to " << line;
      return;
    }
  }
}

// True when the piece's cells stand on the sheet with its top-left cell at
// (line, col); the first mismatch is reported.
inline ::testing::AssertionResult piece_on_sheet(const Rig& rig, const PartSpec& p, int line,
                                                 int col) {
  for (int r = 0; r < p.height; ++r)
    for (int c = 0; c < p.width; ++c)
      if (rig.sheet_code(line + r, col + c) != p.cell(r, c))
        return ::testing::AssertionFailure()
               << "line " << line + r << " col " << col + c << ": 0x" << std::hex
               << rig.sheet_code(line + r, col + c) << " instead of 0x" << p.cell(r, c);
  return ::testing::AssertionSuccess();
}

// Every cell of sheet lines first..last is `ch`.
inline ::testing::AssertionResult sheet_all(const Rig& rig, int first_line, int last_line,
                                            char ch = 'x') {
  for (int line = first_line; line <= last_line; ++line)
    for (int col = 0; col < kSheetCols; ++col)
      if (rig.sheet_code(line, col) != static_cast<TextCode>(ch))
        return ::testing::AssertionFailure() << "line " << line << " col " << col << " changed";
  return ::testing::AssertionSuccess();
}

// Moves the pointer and lets go of a button in the same instant: one pass
// sees the pointer at the new cell with the button still down, the next
// one the release there.
inline void move_and_release(Rig& rig, int row, int col, Btn b = Btn::Left) {
  HeadlessHost& h = rig.host();
  const int64_t when = h.script_end_ms();
  h.schedule({ScriptEvent::Move, when, cell_x(col), cell_y(row)});
  ScriptEvent up{ScriptEvent::Button, when};
  up.button = static_cast<int>(b);
  up.down = false;
  h.schedule(up);
  h.run_until_idle();
  if (!h.failure().empty()) ADD_FAILURE() << "editor failed: " << h.failure();
}

}  // namespace pk::test

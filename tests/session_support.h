// Whole-session helpers: what the screen must look like when the editor is
// back at rest in the main loop, so a session can check after each step
// that no tool left a label, a panel, a highlight, a narrowed pointer range
// or a shown text cursor behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sjis.h"
#include "rig.h"

namespace pk::test {

inline constexpr uint16_t kIdeographicSpaceRight = 0xA101;

// The frame rows of a screen: row 0 without the line number and the lock
// box (both change by design), rows 1 and 17 to 24 whole; codes and
// attributes.
struct FrameShot {
  std::vector<uint16_t> codes, attrs;
};

inline bool frame_cell(int row, int col) {
  if (row == 0) return !(col >= 2 && col <= 3) && !(col >= 10 && col <= 17);
  return row == 1 || row >= 17;
}

inline FrameShot frame_shot(const Rig& rig) {
  FrameShot s;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col)
      if (frame_cell(row, col)) {
        s.codes.push_back(rig.screen_code(row, col));
        s.attrs.push_back(rig.screen_attr(row, col));
      }
  return s;
}

// Names the first frame cell that differs from `want`.
inline ::testing::AssertionResult frame_matches(const Rig& rig, const FrameShot& want) {
  size_t i = 0;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      if (!frame_cell(row, col)) continue;
      const uint16_t code = rig.screen_code(row, col), attr = rig.screen_attr(row, col);
      // The right half of a full-width space left by a prompt blanked one
      // cell short shows blank on the machine, as a space does.
      const bool blank_alike = code == kIdeographicSpaceRight && want.codes[i] == 0x0020;
      if ((code != want.codes[i] && !blank_alike) || attr != want.attrs[i])
        return ::testing::AssertionFailure()
               << "row " << row << " col " << col << ": code " << code << " attr " << attr
               << ", at rest " << want.codes[i] << " attr " << want.attrs[i]
               << "\nrow now: " << rig.screen_row(row);
      ++i;
    }
  return ::testing::AssertionSuccess();
}

// Back in the main loop with nothing of a tool left over: no tool state,
// the frame as at rest, no highlight, the pointer free, the cursor hidden,
// and the window showing the sheet.
inline ::testing::AssertionResult at_rest(const Rig& rig, const FrameShot& frame) {
  const Editor& ed = rig.ed();
  if (ed.dispatch.tool_mode != ToolMode::None || ed.dispatch.tool_active != 0 ||
      ed.dispatch.menu_item != MenuItem::None || ed.dispatch.help_guard != 0)
    return ::testing::AssertionFailure()
           << "tool state left: mode " << int(ed.dispatch.tool_mode) << " active "
           << int(ed.dispatch.tool_active) << " item " << int(ed.dispatch.menu_item);
  if (auto r = frame_matches(rig, frame); !r) return r;
  for (uint16_t w : ed.sheet.attr_data)
    if (w != kAttrWordNormal) return ::testing::AssertionFailure() << "a highlight is left";
  for (int row = 2; row <= 16; ++row)
    for (int col = 0; col < 80; ++col) {
      if (rig.screen_attr(row, col) != kAttrNormal)
        return ::testing::AssertionFailure() << "window attribute left at row " << row;
      if (rig.screen_code(row, col) != ed.sheet.at(ed.sheet.top_line + row - 2, col))
        return ::testing::AssertionFailure()
               << "window row " << row << " col " << col << " does not show the sheet";
    }
  const Machine& pc = const_cast<Rig&>(rig).machine();
  if (pc.mouse.y_min_px != 0 || pc.mouse.y_max_px != 399)
    return ::testing::AssertionFailure()
           << "pointer range left at " << pc.mouse.y_min_px << ".." << pc.mouse.y_max_px;
  if (pc.console.cursor_visible) return ::testing::AssertionFailure() << "text cursor shown";
  return ::testing::AssertionSuccess();
}

// The bytes a saved sheet must have: lines up to the last one holding a
// character in columns 0 to 77, 78 bytes and CR LF each, then the end mark.
inline std::string expected_map_file(const Rig& rig) {
  int last = 0;
  for (int line = 1; line <= 57; ++line)
    for (int col = 0; col < 78; ++col)
      if (rig.sheet_code(line, col) != 0x0020) last = line;
  std::string out;
  for (int line = 1; line <= last; ++line) out += sjis(rig.sheet_text(line, 0, 78)) + "\r\n";
  return out + "\x1a";
}

}  // namespace pk::test

// Strokes made faster than the tools poll: point drawing, the cut tool's
// erase drag and continuous stamping leave every cell the pointer went
// over, whether its reports come a few milliseconds apart, all in one
// read, or only every few cells; the whole stroke is one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palette_support.h"
#include "rig.h"
#include "stamping_support.h"

namespace pk::test {
namespace {

enum class Tool { PointDrawing, Erase, Stamping };

struct StrokeCase {
  const char* name;
  Tool tool;
  int step_ms;    // between two motion reports; 0: the whole stroke in one read
  int every_col;  // a report every this many cells
};

const StrokeCase kStrokeCases[] = {
    {"PointDrawing5ms", Tool::PointDrawing, 5, 1},
    {"PointDrawingInOneRead", Tool::PointDrawing, 0, 1},
    {"PointDrawingSparseReports", Tool::PointDrawing, 40, 7},
    {"Erase5ms", Tool::Erase, 5, 1},
    {"EraseInOneRead", Tool::Erase, 0, 1},
    {"EraseSparseReports", Tool::Erase, 40, 7},
    {"Stamping5ms", Tool::Stamping, 5, 1},
    {"StampingInOneRead", Tool::Stamping, 0, 1},
    {"StampingSparseReports", Tool::Stamping, 40, 7},
};

// The stroke runs along screen row 5 (sheet line 4) from column 10 to 70.
constexpr int kRow = 5, kLine = 4, kFirstCol = 10, kLastCol = 70;

void schedule_button(Rig& rig, int64_t at_ms, Btn b, bool down) {
  ScriptEvent e{ScriptEvent::Button, at_ms};
  e.button = static_cast<int>(b);
  e.down = down;
  rig.host().schedule(e);
}

// With the left button already down at the first cell: the motion reports
// along the row, then the release (the right button first, when held).
void stroke_on(Rig& rig, const StrokeCase& c, bool right_held) {
  int64_t when = rig.host().script_end_ms();
  for (int col = kFirstCol + c.every_col;; col += c.every_col) {
    col = std::min(col, kLastCol);
    when += c.step_ms;
    rig.host().schedule({ScriptEvent::Move, when, cell_x(col), cell_y(kRow)});
    if (col == kLastCol) break;
  }
  if (right_held) schedule_button(rig, when, Btn::Right, false);
  schedule_button(rig, when, Btn::Left, false);
  rig.host().run_until_idle();
}

class FastStroke : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(FastStroke, LeavesEveryCellItPassedAsOneUndoStep) {
  const StrokeCase& c = GetParam();
  Rig rig;
  rig.start();
  fill_sheet(rig, 1, 57);
  refresh_edit_window(rig.ed());
  rig.wait_ms(10);  // the filled sheet is where the history starts
  const int width = kLastCol - kFirstCol + 1;
  std::string stroke;
  switch (c.tool) {
    case Tool::PointDrawing:
      open_sub_menu(rig);
      choose_entry(rig, 0);
      stroke = std::string(width, '-');
      break;
    case Tool::Erase:
      open_cut_tool(rig);
      stroke = std::string(width, ' ');
      break;
    case Tool::Stamping:
      pick(rig, MenuItem::SmallHouse);
      // A small house at every cell, each over the one before.
      stroke = std::string(width, '+') + "---+";
      break;
  }
  rig.press_at(kRow, kFirstCol);
  if (c.tool == Tool::Stamping) rig.press(Btn::Right);
  stroke_on(rig, c, c.tool == Tool::Stamping);

  const std::string line_before = std::string(kFirstCol - 1, 'x');
  EXPECT_EQ(rig.sheet_text(kLine, 0, kFirstCol - 1), line_before);
  EXPECT_EQ(rig.sheet_text(kLine, kFirstCol - 1, static_cast<int>(stroke.size()) + 1),
            "x" + stroke);
  EXPECT_EQ(rig.sheet_text(kLine - 1, 0, 80), std::string(80, 'x')) << "above the stroke";
  rig.undo();
  EXPECT_EQ(rig.sheet_text(kLine, 0, 80), std::string(80, 'x')) << "not one undo step";
}

INSTANTIATE_TEST_SUITE_P(Tools, FastStroke, ::testing::ValuesIn(kStrokeCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

// A turn made within one read keeps its corner: every position reported
// is kept, not only where the read ended.
TEST(FastStroke, ATurnInOneReadKeepsItsCorner) {
  Rig rig;
  rig.start();
  open_sub_menu(rig);
  choose_entry(rig, 0);
  rig.drag({{5, 10}, {5, 30}, {12, 30}}, Btn::Left, 0);
  EXPECT_EQ(rig.sheet_text(4, 10, 21), std::string(21, '-'));
  for (int line = 5; line <= 11; ++line) EXPECT_EQ(rig.sheet_text(line, 30, 1), "-") << line;
  EXPECT_EQ(rig.sheet_text(8, 20, 1), " ") << "the corner was cut";
}

// Under V-Lock a stroke that wanders over the rows stays on the locked row,
// unbroken.
TEST(FastStroke, UnderVerticalLockStaysOnTheLockedRow) {
  Rig rig;
  rig.start();
  rig.ed().lock.mode = kLockVertical;
  rig.ed().lock.row = 6;
  open_sub_menu(rig);
  choose_entry(rig, 1);
  rig.drag({{3, 10}, {12, 25}, {4, 40}}, Btn::Left, 0);
  EXPECT_EQ(rig.sheet_text(5, 10, 31), std::string(31, '|'));
  EXPECT_EQ(rig.sheet_text(5, 9, 1), " ");
  EXPECT_EQ(rig.sheet_text(5, 41, 1), " ");
  for (int line : {2, 4, 6, 11}) EXPECT_EQ(rig.sheet_text(line, 0, 80), std::string(80, ' '));
}

}  // namespace
}  // namespace pk::test

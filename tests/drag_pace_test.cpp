// The pace of what repeats while the hand holds still: a held scroll zone,
// a held arrow, continuous stamping and point drawing at rest. Each case
// steps virtual time a millisecond at a time and notes when the user sees
// the next step, so the tests pin the repeat pass for pass; and what a drag
// leaves on the sheet, whatever its speed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "palette_support.h"
#include "rig.h"
#include "stamping/stamping.h"
#include "stamping_support.h"

namespace pk::test {
namespace {

// Lets virtual time pass until `stepped` has said yes `steps` times, and
// gives when each came, counted from the call; bounded, so a repeat that
// stopped fails at once.
std::vector<int64_t> step_times(Rig& rig, const std::function<bool()>& stepped, int steps) {
  const int64_t start = rig.now_ms();
  std::vector<int64_t> at;
  for (int64_t until = rig.now_ms() + 5000; static_cast<int>(at.size()) < steps;) {
    if (rig.now_ms() > until) {
      ADD_FAILURE() << "only " << at.size() << " steps in 5 s";
      break;
    }
    rig.wait_ms(1);
    if (stepped()) at.push_back(rig.now_ms() - start);
  }
  return at;
}

std::vector<int64_t> gaps(const std::vector<int64_t>& at) {
  std::vector<int64_t> gaps;
  for (size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
  return gaps;
}

// A step whenever the top line has moved since the last look.
std::function<bool()> top_line_moves(Rig& rig) {
  return [&rig, last = rig.ed().sheet.top_line]() mutable {
    const int now = rig.ed().sheet.top_line;
    const bool moved = now != last;
    last = now;
    return moved;
  };
}

// A step whenever the editor writes `cell` back onto sheet line `line`,
// column `col` after the test spoilt it.
std::function<bool()> sheet_cell_rewritten(Rig& rig, int line, int col) {
  rig.set_sheet_text(line, col, "z");
  return [&rig, line, col] {
    if (rig.sheet_text(line, col, 1) == "z") return false;
    rig.set_sheet_text(line, col, "z");
    return true;
  };
}

std::vector<int64_t> repeated(int64_t gap_ms, int times) {
  return std::vector<int64_t>(static_cast<size_t>(times), gap_ms);
}

class DragPace : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.start();
    fill_sheet(rig, 1, 57);
  }
  const PartSpec& small_house = piece_spec(Piece::SmallHouse);
  Rig rig;
};

// In a drag with the left button alone, a pass in a scroll zone is
// pause_short, a poll and the scroll's pause_long: a line every 106 ms.
TEST_F(DragPace, AHeldScrollZoneScrollsALineEveryPass) {
  struct Case {
    int start_line;
    int row;  // the zone the pointer rests in
  };
  for (const Case c : {Case{30, 1}, Case{10, 16}}) {
    SCOPED_TRACE(c.row);
    Rig r;
    r.start();
    pick(r, MenuItem::SmallHouse);
    scroll_to(r, c.start_line);
    r.press_at(5, 10);
    r.move(c.row, 10);
    EXPECT_EQ(gaps(step_times(r, top_line_moves(r), 9)), repeated(106, 8));
    r.release();
  }
}

// A press on an arrow moves a line, and held it repeats after 300 ms at one
// line per tiny pause, poll and long pause: 83 ms.
TEST_F(DragPace, AHeldArrowRepeatsAtItsPace) {
  for (const Cell arrow : {Cell{18, 0}, Cell{0, 0}}) {
    SCOPED_TRACE(arrow.row);
    Rig r;
    r.start();
    r.ed().sheet.top_line = 20;
    r.press_at(arrow.row, arrow.col);
    const std::vector<int64_t> at = step_times(r, top_line_moves(r), 7);
    ASSERT_EQ(at.size(), 7u);
    // The first delay, then the repeats.
    EXPECT_EQ(at[0], 330);
    EXPECT_EQ(gaps(at), repeated(83, 6));
    r.release();
  }
}

// Both buttons held still put the piece again at every pass of
// pause_short and a poll.
TEST_F(DragPace, ContinuousStampingAtRestPutsThePieceEveryPass) {
  pick(rig, MenuItem::SmallHouse);
  rig.press_at(5, 10);
  rig.press(Btn::Right);
  rig.wait_ms(50);
  EXPECT_EQ(gaps(step_times(rig, sheet_cell_rewritten(rig, 4, 12), 9)), repeated(36, 8));
  rig.release(Btn::Right);
  rig.release();
}

// A drag with the left button alone held still in the window draws its
// preview again at every pass of pause_short and a poll.
TEST_F(DragPace, ALeftDragAtRestMakesAPassEveryPause) {
  pick(rig, MenuItem::SmallHouse);
  rig.press_at(5, 10);
  rig.wait_ms(50);
  const auto paused = [this, last = rig.host().pauses()]() mutable {
    const bool more = rig.host().pauses() != last;
    last = rig.host().pauses();
    return more;
  };
  EXPECT_EQ(gaps(step_times(rig, paused, 9)), repeated(36, 8));
  rig.release();
}

// A chosen palette character held still on the sheet is drawn again at
// every pass of pause_tiny and a poll.
TEST_F(DragPace, PointDrawingAtRestDrawsEveryPass) {
  open_sub_menu(rig);
  choose_entry(rig, 4);  // '#'
  rig.press_at(6, 20);
  rig.wait_ms(50);
  EXPECT_EQ(gaps(step_times(rig, sheet_cell_rewritten(rig, 5, 20), 9)), repeated(13, 8));
  rig.release();
}

// Motion first: a move after the hand rested is read and drawn by the pass
// it ends, however far into a pause it comes; the rest of that pause is
// waited after, so a stream of moves still gets a pass a pause.
TEST_F(DragPace, AMoveAfterRestIsDrawnAtOnceAndAStreamKeepsThePace) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> begin;
    std::function<bool(Rig&, Cell)> shows;  // the move to `at` is on the screen
    int pass_ms;
  };
  const Case cases[] = {
      {"house preview",
       [](Rig& r) {
         pick(r, MenuItem::SmallHouse);
         r.press_at(5, 10);
       },
       [](Rig& r, Cell at) { return r.screen_text(at.row, at.col, 5) == "+---+"; }, 36},
      {"point drawing",
       [](Rig& r) {
         open_sub_menu(r);
         choose_entry(r, 4);  // '#'
         r.press_at(5, 10);
       },
       [](Rig& r, Cell at) { return r.sheet_text(at.row - 1, at.col, 1) == "#"; }, 13},
  };
  for (const Case& c : cases) {
    for (const int into_ms : {1, 7, 20, 30}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(into_ms) + " ms into the pause");
      Rig r;
      r.start();
      fill_sheet(r, 1, 57);
      c.begin(r);
      r.wait_ms(200);  // at rest
      const int64_t moved_at = r.now_ms() + into_ms % c.pass_ms;
      const Cell to{8, 30};
      int64_t shown_at = -1;
      r.host().on_text_shown([&](const Machine&) {
        if (shown_at < 0 && c.shows(r, to)) shown_at = r.now_ms();
      });
      r.host().schedule({ScriptEvent::Move, moved_at, cell_x(to.col), cell_y(to.row)});
      r.wait_ms(100);
      r.host().on_text_shown(nullptr);
      ASSERT_GE(shown_at, moved_at);
      EXPECT_LE(shown_at, moved_at + 1) << "drawn " << shown_at - moved_at << " ms late";

      // A move every 4 ms for 720 ms: a pass a pause, as at rest.
      const uint64_t before = r.host().pauses();
      const int64_t from = r.now_ms();
      for (int i = 0; i < 180; ++i) {
        const Cell at{i % 2 ? 8 : 9, 30 + i % 40};
        r.host().schedule({ScriptEvent::Move, from + 4 * i, cell_x(at.col), cell_y(at.row)});
      }
      r.wait_ms(0);
      const double passes = static_cast<double>(r.host().pauses() - before);
      EXPECT_NEAR(passes, static_cast<double>(r.now_ms() - from) / c.pass_ms, 1.5);
      r.release();
    }
  }
}

// Sheet lines 3 to 14, columns 8 to 47, after the two strokes below: a
// house at every cell of the way, each later one over the one before, and
// a character in every cell of the drawn way.
constexpr const char* kStrokes[] = {
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",  //
    "xx++++++---+xxxxxxxxxxxxxxxxxxxxxxxxxxxx",  //
    "xx||||||+++---+xxxxxxxxxxxxxxxx++---+xxx",  //
    "xx++++++|||++++++++++++---+x+++||   |xxx",  //
    "xxxxxxxx+++|||||||||||+-++++|||++---+xxx",  //
    "xxxxxxxxxxx+++++++++++++||||+++---+xxxxx",  //
    "xxxxxxxxxxxxxxxxxxxxxx||++++---+xxxxxxxx",  //
    "xxxxxxxxxxxxxxxxxxxxxx++---+xxxxxxxxxxxx",  //
    "xx#######xxxx##xxxxxxxxxxxxxxxxxxxxxxxxx",  //
    "xxxxxxxx#x###xxxxxxxxxxxxxxxxxxxxxxxxxxx",  //
    "xxxxxxxx##xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",  //
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",  //
};

// A stroke leaves a piece at every cell it passed, or a character in
// every cell, however fast the hand went.
TEST_F(DragPace, AStrokeLeavesTheSameCellsAtAnySpeed) {
  for (const int step_ms : {1, 5, 16, 40, 120}) {
    SCOPED_TRACE(step_ms);
    Rig r;
    r.start();
    fill_sheet(r, 1, 57);
    pick(r, MenuItem::SmallHouse);
    r.press_at(5, 10);
    r.press(Btn::Right);
    const int64_t from = r.now_ms();
    const std::vector<Cell> way = {{5, 14}, {7, 20}, {7, 30}, {9, 30}, {6, 40}};
    int64_t when = from;
    for (const Cell c : way) {
      when += step_ms;
      ScriptEvent e{ScriptEvent::Move, when, cell_x(c.col), cell_y(c.row)};
      r.host().schedule(e);
    }
    r.wait_ms(step_ms + 100);
    r.release(Btn::Right);
    r.release();
    r.click(10, 10, Btn::Right);  // ends the tool
    open_sub_menu(r);
    choose_entry(r, 4);  // '#'
    r.drag({{12, 10}, {12, 16}, {14, 16}, {12, 22}}, Btn::Left, step_ms);
    for (int line = 3; line <= 14; ++line)
      EXPECT_EQ(r.sheet_text(line, 8, 40), kStrokes[line - 3]) << "line " << line;
  }
}

}  // namespace
}  // namespace pk::test

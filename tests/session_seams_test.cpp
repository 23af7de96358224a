// Every way of leaving each tool, from a session in progress: afterwards the
// main loop must be back at rest with nothing of the tool on the screen or in
// the editor's state, and the next click must act as in a fresh editor.
#include <gtest/gtest.h>

#include <functional>

#include "core/sheet.h"
#include "cut_support.h"
#include "session_support.h"
#include "stamping_support.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

// One way out of a tool. The steps start in a running editor and must end with it still running in
// the main loop; the name labels the case and becomes part of the test's name.
struct SeamCase {
  const char* name;
  std::function<void(Rig&)> steps;
};

// Ends one level per call: a range selection inside the cut tool needs two, the first back to the
// cut tool, the second to the main loop.
void end_tool(Rig& rig) { rig.click(12, 70, Btn::Right); }
// 終　了 on an edited sheet, 保存 chosen, then Return alone in the name entry.
void exit_then_cancel_the_save(Rig& rig) {
  // The save is offered only on an edited sheet. The lines the test body writes count as edits, so
  // this also works from the main loop with nothing drawn.
  rig.click(22, 74);
  rig.click(18, 40);
  rig.type("\r");
}

const SeamCase kSeamCases[] = {
    {"road cancelled in its direction box",
     [](Rig& r) {
       pick(r, MenuItem::LargeRoad);
       r.click(18, 16, Btn::Right);
     }},
    {"road cancelled in its box with a long click",
     [](Rig& r) {
       pick(r, MenuItem::NormalRoad);
       // The press outlasts the box it cancels; the rest of it must not act on the main loop.
       r.click(18, 16, Btn::Right, 400);
     }},
    {"road placed, then ended",
     [](Rig& r) {
       pick_road(r, MenuItem::SmallRoad, RoadDirection::Horizontal);
       r.drag({{5, 10}, {5, 20}});
       end_tool(r);
     }},
    {"road box left for the cut tool",
     [](Rig& r) {
       pick(r, MenuItem::LargeRoad);
       // No direction was chosen, so the road box is still open. The single right click afterwards
       // must end everything, with no road tool coming back.
       open_cut_tool(r);
       end_tool(r);
     }},
    {"road left for a house, the house ended",
     [](Rig& r) {
       pick_road(r, MenuItem::NormalRoad, RoadDirection::Vertical);
       r.drag({{4, 30}, {6, 30}});
       pick(r, MenuItem::SmallHouse);
       r.drag({{9, 40}, {9, 44}});
       end_tool(r);
     }},
    {"crossing ended with a long right click",
     [](Rig& r) {
       pick(r, MenuItem::MiddleCrossing);
       r.drag({{6, 50}, {7, 52}});
       r.click(12, 70, Btn::Right, 400);
     }},
    {"exit from the road box, save cancelled",
     [](Rig& r) {
       pick(r, MenuItem::LargeRoad);
       exit_then_cancel_the_save(r);
     }},
    {"exit while placing a house, save cancelled",
     [](Rig& r) {
       pick(r, MenuItem::LargeHouse);
       exit_then_cancel_the_save(r);
     }},
    {"exit from the cut tool, save cancelled",
     [](Rig& r) {
       open_cut_tool(r);
       exit_then_cancel_the_save(r);
     }},
    {"exit from the main loop, save cancelled", exit_then_cancel_the_save},
    {"range copied, range and cut tool ended",
     [](Rig& r) {
       open_range_select(r);
       choose_range(r, {3, 0}, {6, 9}, Btn::Right);
       end_tool(r);
       end_tool(r);
     }},
    {"range moved, ended with long clicks",
     [](Rig& r) {
       open_range_select(r);
       r.click(3, 0, Btn::Left, 300);
       r.click(6, 9, Btn::Left, 300);
       r.click(12, 70, Btn::Right, 300);
       r.click(12, 70, Btn::Right, 300);
     }},
    {"range chosen, then help in the cut tool",
     [](Rig& r) {
       open_range_select(r);
       r.click(4, 4);
       r.move(8, 20);
       r.click(8, 20, Btn::Right);  // copies the range
       end_tool(r);
       r.click(0, 8);
       r.esc();
       // Leaving help returns to the cut tool, which still has to be ended.
       end_tool(r);
     }},
    {"erase all cancelled",
     [](Rig& r) {
       open_cut_tool(r);
       r.click(18, 14);
       // Either answer to the erase question also leaves the cut tool, so neither case ends it
       // separately.
       r.click(18, 14, Btn::Right);
     }},
    {"erase all confirmed",
     [](Rig& r) {
       open_cut_tool(r);
       r.click(18, 14);
       r.click(18, 14);
     }},
    {"cut tool left for the save",
     [](Rig& r) {
       open_cut_tool(r);
       click_save(r);
       r.type("seam.txt\r");
       acknowledge(r);
     }},
    {"help in the cut tool",
     [](Rig& r) {
       open_cut_tool(r);
       r.click(0, 8);
       r.esc();
       end_tool(r);
     }},
    {"help and the lock box in the road box, then a direction",
     [](Rig& r) {
       pick(r, MenuItem::SmallRoad);
       r.click(0, 8);
       r.esc();
       r.click(0, 12);  // does nothing while a tool runs
       // The box must have outlived the help page and the ignored lock click, or this click would
       // choose no direction.
       r.click(18, direction_col(RoadDirection::Vertical));
       r.click(0, 8);
       r.esc();
       end_tool(r);
     }},
    {"window scrolled inside the house tool",
     [](Rig& r) {
       pick(r, MenuItem::NormalHouse);
       r.click(18, 0);
       r.click(18, 0);
       r.drag({{5, 5}, {6, 7}});
       r.click(0, 0);
       end_tool(r);
     }},
    {"help in the main loop, paged",
     [](Rig& r) {
       r.click(0, 8);
       r.click(5, 5);
       r.click(5, 5, Btn::Right);
       r.esc();
     }},
    {"lock chosen and taken off again",
     [](Rig& r) {
       r.click(0, 12);
       r.click(9, 30);
       // The frame check skips the lock box, so the steps themselves bring the lock back to Free.
       r.click(0, 12);  // H-Lock
       r.click(0, 12);  // Free
       r.click(9, 30, Btn::Right);
     }},
    {"help during the lock selection",
     [](Rig& r) {
       r.click(0, 12);
       r.click(0, 8);
       r.esc();
       r.click(0, 12);  // H-Lock
       r.click(0, 12);  // Free
       r.click(9, 30, Btn::Right);
     }},
    {"text typed",
     [](Rig& r) {
       r.click(10, 60);
       r.type("駅前\r");
     }},
    {"text entry cancelled",
     [](Rig& r) {
       r.click(10, 60);
       r.type("\r");
     }},
    {"paste dragged above the window and back",
     [](Rig& r) {
       open_range_select(r);
       choose_range(r, {3, 0}, {4, 3}, Btn::Right);
       end_tool(r);
       end_tool(r);
       // Scrolls away from the sheet's first line, so there are lines above the window when the
       // drag goes over row 1.
       r.click(18, 0);
       r.click(18, 0);
       r.press_at(8, 70, Btn::Right);
       r.move(1, 70);
       r.wait_ms(200);
       // The copy is four cells wide: at column 78 it would reach column 81, two past the right
       // edge.
       r.move(5, 78);
       r.wait_ms(50);
       r.release(Btn::Right);
     }},
    {"paste dropped on the menu",
     [](Rig& r) {
       open_range_select(r);
       choose_range(r, {3, 0}, {4, 3}, Btn::Right);
       end_tool(r);
       end_tool(r);
       r.press_at(8, 20, Btn::Right);
       // Row 21 is below the window, which ends at row 16. Letting go here must not pick a menu
       // item.
       r.move(21, 20);
       r.wait_ms(50);
       r.release(Btn::Right);
     }},
    {"load refused over edits",
     [](Rig& r) {
       click_load(r);
       r.click(18, 40, Btn::Right);
     }},
    {"load name entry cancelled",
     [](Rig& r) {
       click_load(r);
       r.click(18, 40);
       r.type("\r");
     }},
    {"load of a missing file",
     [](Rig& r) {
       click_load(r);
       r.click(18, 40);
       r.type("none.txt\r");
       acknowledge(r);
       // After the message the name entry is open again; Return alone leaves it.
       r.type("\r");
     }},
    {"save name entry cancelled",
     [](Rig& r) {
       click_save(r);
       r.type("\r");
     }},
    {"saved, then the offered name changed and cancelled",
     [](Rig& r) {
       // A first save gives the sheet a name, so the next one offers that name instead of asking
       // for one.
       save_as(r, "first.txt");
       click_save(r);
       r.click(18, 40, Btn::Right);
       r.type("\r");
     }},
    {"data directory entry cancelled",
     [](Rig& r) {
       r.click(22, 66, Btn::Right);
       r.type("\r");
     }},
};

class Seams : public ::testing::TestWithParam<SeamCase> {};

TEST_P(Seams, TheMainLoopIsBackAtRestAndTakesTheNextClick) {
  Rig rig;
  rig.start();
  // Taken before any step, as the picture of rest. It leaves out the window rows, so the text
  // written next does not change it.
  const FrameShot frame = frame_shot(rig);
  rig.set_sheet_text(3, 0, "Main St. 1-2-3");
  rig.set_sheet_text(4, 0, "山手通り");
  // at_rest compares every window cell with the sheet, so the window has to show the new text
  // first.
  refresh_edit_window(rig.ed());

  GetParam().steps(rig);
  ASSERT_FALSE(rig.exited());
  EXPECT_TRUE(at_rest(rig, frame));

  // The next click in the window is a fresh one: it opens the text entry
  // at that cell, and what is typed lands there.
  rig.click(15, 40);
  EXPECT_EQ(rig.screen_text(18, 12, 14), "文字入力モード");
  rig.type("ok\r");
  EXPECT_EQ(rig.sheet_text(rig.ed().sheet.top_line + 13, 40, 2), "ok");
  EXPECT_TRUE(at_rest(rig, frame));
}

// Test names may hold only letters, digits and underscores, so each other character becomes an
// underscore: "text typed" gives text_typed. Case names must still differ after this.
INSTANTIATE_TEST_SUITE_P(EveryTool, Seams, ::testing::ValuesIn(kSeamCases), [](const auto& test) {
  std::string n;
  for (const char* p = test.param.name; *p; ++p)
    n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

}  // namespace
}  // namespace pk::test

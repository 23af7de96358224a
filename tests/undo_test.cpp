// Undo and redo: every kind of change to the sheet is one step, undone and
// redone with the window shown at once, from the main loop and from inside
// the tool that made it; never inside a drag, a question or a line input;
// the exit's question still follows the saved sheet; the history is bounded.
#include "core/undo.h"

#include <gtest/gtest.h>

#include <functional>

#include "cut_support.h"
#include "palette_support.h"
#include "session_support.h"
#include "stamping_support.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

std::vector<std::string> window_rows(const Rig& rig) {
  std::vector<std::string> rows;
  for (int row = kWindowFirstRow; row <= kWindowLastRow; ++row) rows.push_back(rig.screen_row(row));
  return rows;
}

struct Seen {
  Store sheet;
  std::vector<std::string> window;
};

// Character input at column 0 of a window row: a click, the text, Return.
void type_line(Rig& rig, int row, const std::string& text) {
  rig.click(row, 0);
  rig.type(text + "\r");
}

Seen seen(const Rig& rig) { return {sheet_snapshot(rig), window_rows(rig)}; }

::testing::AssertionResult shows(const Rig& rig, const Seen& want) {
  if (sheet_snapshot(rig) != want.sheet)
    return ::testing::AssertionFailure() << "the sheet differs";
  const auto rows = window_rows(rig);
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r] != want.window[r])
      return ::testing::AssertionFailure()
             << "window row " << r + 2 << ": " << rows[r] << "\n  instead of " << want.window[r];
  return ::testing::AssertionSuccess();
}

const std::string kStartMap =
    map_line("Station Road 1") + map_line("") + map_line(sjis("北口 東通り")) + "\x1a";

struct ChangeCase {
  const char* name;
  std::function<void(Rig&)> setup;  // before the change, not part of it
  std::function<void(Rig&)> change;
};

const ChangeCase kChanges[] = {
    {"stamped piece", nullptr,
     [](Rig& rig) {
       pick_road(rig, MenuItem::NormalRoad, RoadDirection::Horizontal);
       rig.drag({{7, 4}, {7, 12}, {7, 20}});
     }},
    {"stamped house then undone in the main loop", nullptr,
     [](Rig& rig) {
       pick(rig, MenuItem::SmallHouse);
       rig.drag({{9, 30}, {9, 34}});
       rig.click(12, 70, Btn::Right);
     }},
    {"erase stroke", nullptr,
     [](Rig& rig) {
       open_cut_tool(rig);
       rig.drag({{2, 0}, {2, 4}, {2, 9}});
     }},
    {"erase all", nullptr,
     [](Rig& rig) {
       open_cut_tool(rig);
       rig.click(18, 12);
       rig.click(10, 40);
     }},
    {"range move", [](Rig& rig) { open_range_select(rig); },
     [](Rig& rig) {
       choose_range(rig, {2, 0}, {4, 7}, Btn::Left);
     }},
    {"paste",
     [](Rig& rig) {
       open_range_select(rig);
       choose_range(rig, {2, 0}, {4, 7}, Btn::Right);
       rig.click(12, 70, Btn::Right);
       rig.click(12, 70, Btn::Right);
     },
     [](Rig& rig) { rig.click(11, 50, Btn::Right); }},
    {"point-drawing drag", nullptr,
     [](Rig& rig) {
       open_sub_menu(rig);
       choose_entry(rig, 4);
       rig.drag({{7, 10}, {7, 11}, {7, 12}, {8, 12}, {9, 13}});
     }},
    {"line",
     [](Rig& rig) {
       open_sub_menu(rig);
       rig.click(kLineLabel.row, kLineLabel.col);
       choose_entry(rig, 4);
     },
     [](Rig& rig) {
       rig.click(5, 10);
       rig.click(9, 14);
       rig.click(12, 60);  // the commit
     }},
    {"shift", [](Rig& rig) { open_sub_menu(rig); }, [](Rig& rig) { rig.click(24, 33); }},
    {"typed line", nullptr,
     [](Rig& rig) {
       rig.click(6, 30);
       rig.type("本町通り 3\r");
     }},
    {"load",
     [](Rig& rig) { Rig::write_file(rig.data_path("other.txt"), map_line("Other town") + "\x1a"); },
     [](Rig& rig) { load_named(rig, "other.txt"); }},
};

class UndoEveryChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(UndoEveryChange, IsOneStepUndoneAndRedoneWithTheWindow) {
  const ChangeCase& c = GetParam();
  Rig rig;
  Rig::write_file(rig.data_path("town.txt"), kStartMap);
  rig.start({"town.txt"});
  if (c.setup) c.setup(rig);
  const Seen before = seen(rig);
  c.change(rig);
  const Seen after = seen(rig);
  ASSERT_NE(after.sheet, before.sheet) << "the change changed nothing";

  rig.undo();
  EXPECT_TRUE(shows(rig, before));
  rig.undo();  // nothing older: the sheet as it was loaded stays
  EXPECT_TRUE(shows(rig, before));
  rig.redo();
  EXPECT_TRUE(shows(rig, after));
  rig.redo();
  EXPECT_TRUE(shows(rig, after));
  rig.undo();
  EXPECT_TRUE(shows(rig, before));
}

INSTANTIATE_TEST_SUITE_P(Undo, UndoEveryChange, ::testing::ValuesIn(kChanges), [](const auto& tc) {
  std::string n = tc.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(Undo, StepsGoBackInOrderAndANewChangeDropsTheRedo) {
  Rig rig;
  rig.start();
  const Seen blank = seen(rig);
  type_line(rig, 3, "one");
  const Seen one = seen(rig);
  type_line(rig, 4, "two");
  const Seen two = seen(rig);
  rig.undo();
  rig.undo();
  EXPECT_TRUE(shows(rig, blank));
  rig.redo();
  EXPECT_TRUE(shows(rig, one));
  rig.redo();
  EXPECT_TRUE(shows(rig, two));
  rig.undo();
  type_line(rig, 5, "three");
  const Seen three = seen(rig);
  rig.redo();  // the undone "two" is gone for good
  EXPECT_TRUE(shows(rig, three));
  EXPECT_EQ(rig.sheet_text(3, 0, 3), "   ");
}

// A load undone gives the sheet back its own name, and a redo of the load
// the loaded file's: the save offers the name that belongs to the sheet.
TEST(Undo, UndoingALoadBringsBackTheNameOfThatSheet) {
  Rig rig;
  Rig::write_file(rig.data_path("f1.txt"), map_line("first") + "\x1a");
  Rig::write_file(rig.data_path("f2.txt"), map_line("second") + "\x1a");
  rig.start({"f1.txt"});
  load_named(rig, "f2.txt");
  rig.undo();
  rig.redo();
  ASSERT_EQ(rig.sheet_text(1, 0, 6), "second");
  click_save(rig);
  EXPECT_EQ(rig.screen_text(18, 12, 21), "保存ファイル名 f2.txt");
  rig.click(kAckRow, kAckCol, Btn::Right);  // change the name, then Return alone
  rig.type("\r");

  rig.undo();
  ASSERT_EQ(rig.sheet_text(1, 0, 6), "first ");
  type_line(rig, 5, "more");  // an edit after the undo keeps the name
  click_save(rig);
  EXPECT_EQ(rig.screen_text(18, 12, 21), "保存ファイル名 f1.txt");
  rig.click(kAckRow, kAckCol);  // Ok
  acknowledge(rig);
  EXPECT_EQ(Rig::read_file(rig.data_path("f2.txt")), map_line("second") + "\x1a");
  EXPECT_EQ(Rig::read_file(rig.data_path("f1.txt")),
            map_line("first") + blank_map_line() + blank_map_line() + map_line("more") + "\x1a");
}

TEST(Undo, TheExitQuestionFollowsTheSavedSheet) {
  Rig rig;
  rig.start();
  type_line(rig, 3, "saved");
  save_as(rig, "m.txt");
  type_line(rig, 4, "later");
  rig.undo();  // back to what was saved: nothing to ask
  rig.click(22, 74);
  EXPECT_TRUE(rig.exited());

  Rig again;
  again.start();
  type_line(again, 3, "saved");
  save_as(again, "m.txt");
  again.undo();  // away from what was saved: the exit asks
  EXPECT_EQ(again.sheet_text(1, 0, 5), "     ");
  again.click(22, 74);
  ASSERT_FALSE(again.exited());
  EXPECT_EQ(again.screen_text(18, 12, 24), "ファイルを保存しますか？");
  again.click(10, 10, Btn::Right);
  EXPECT_TRUE(again.exited());
}

TEST(Undo, KeysAreIgnoredInsideADragAQuestionHelpAndALineInput) {
  Rig rig;
  Rig::write_file(rig.data_path("town.txt"), kStartMap);
  rig.start({"town.txt"});
  type_line(rig, 6, "kept");
  const Store typed = sheet_snapshot(rig);

  // Inside an erase drag: the stroke goes on and stays one step.
  open_cut_tool(rig);
  rig.move(2, 0);
  rig.press();
  rig.move(2, 4);
  rig.undo();
  rig.move(2, 9);
  rig.release();
  EXPECT_EQ(rig.sheet_text(1, 0, 10), std::string(10, ' '));
  EXPECT_EQ(rig.sheet_text(5, 0, 4), "kept");
  rig.undo();
  EXPECT_EQ(sheet_snapshot(rig), typed);
  rig.redo();

  // The 全消去 question waits for its answer; the key does nothing there.
  const Seen erased = seen(rig);
  rig.click(18, 12);
  rig.undo();
  EXPECT_TRUE(shows(rig, erased));
  rig.click(10, 40, Btn::Right);  // no
  EXPECT_TRUE(shows(rig, erased));

  // The help page covers the window: the key leaves both alone.
  rig.click(0, 8);
  const std::string page_row = rig.screen_row(5);
  rig.undo();
  EXPECT_EQ(rig.screen_row(5), page_row);
  rig.esc();
  EXPECT_TRUE(shows(rig, erased));
  rig.click(12, 70, Btn::Right);

  // Typing a line, and the save's name entry: the key is not for the sheet.
  rig.click(8, 0);
  rig.type("ab");
  rig.undo();
  rig.type("c\r");
  EXPECT_EQ(rig.sheet_text(7, 0, 3), "abc");
  click_save(rig);
  rig.click(18, 40, Btn::Right);  // another name
  rig.type("x");
  rig.undo();
  rig.type(".txt\r");
  acknowledge(rig);
  EXPECT_EQ(rig.sheet_text(7, 0, 3), "abc");
  EXPECT_EQ(Rig::read_file(rig.data_path("x.txt")), expected_map_file(rig));
  rig.undo();
  EXPECT_EQ(rig.sheet_text(7, 0, 3), "   ");
}

TEST(Undo, HistoryKeepsTheLastThousandSteps) {
  Rig rig;
  rig.start();
  auto mark = [&](int n) {
    rig.set_sheet_text(1 + n % 57, 0, std::to_string(n) + "    ");
    rig.wait_ms(20);  // the next poll records it
  };
  const int changes = static_cast<int>(kUndoSteps) + 5;
  std::vector<Store> states;
  for (int n = 0; n < changes; ++n) {
    mark(n);
    states.push_back(sheet_snapshot(rig));
  }
  EXPECT_EQ(rig.ed().undo.undo.size(), kUndoSteps);
  for (size_t k = 0; k < kUndoSteps; ++k) rig.undo();
  EXPECT_EQ(sheet_snapshot(rig), states[changes - 1 - kUndoSteps]);
  rig.undo();  // the oldest steps are gone
  EXPECT_EQ(sheet_snapshot(rig), states[changes - 1 - kUndoSteps]);
  EXPECT_EQ(rig.ed().undo.redo.size(), kUndoSteps);
  for (size_t k = 0; k < kUndoSteps; ++k) rig.redo();
  EXPECT_EQ(sheet_snapshot(rig), states.back());
}

}  // namespace
}  // namespace pk::test

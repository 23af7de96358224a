// Fast strokes in the real terminal: a point-drawing drag and an erase drag
// whose motion reports come 5 ms apart, or all in one write, leave an
// unbroken stroke in the saved map file.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/map_files.h"
#include "e2e/save_session.h"
#include "e2e/tmux_session.h"

namespace pk::test {
namespace {

using e2e::TmuxSession;

constexpr int kFirstCol = 10, kLastCol = 70;
constexpr int kStrokeCells = kLastCol - kFirstCol + 1;

// A left drag along `row` from kFirstCol to kLastCol: press, a motion
// report for every cell, release. Paced: each report written on its own,
// 5 ms after the one before; otherwise the whole drag in one write.
void fast_drag(TmuxSession& tmux, int row, bool paced) {
  std::string all = TmuxSession::report(row, kFirstCol, 0, true);
  const auto send = [&](const std::string& report) {
    if (!paced) {
      all += report;
      return;
    }
    tmux.send_bytes(all);
    all.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    all = report;
  };
  for (int col = kFirstCol + 1; col <= kLastCol; ++col) send(TmuxSession::report(row, col, 32, true));
  send(TmuxSession::report(row, kLastCol, 0, false));
  tmux.send_bytes(all);
}

// Sheet line `line` (from 1) of a saved map file, or "" when it has none.
std::string file_line(const std::string& file, int line) {
  const size_t at = static_cast<size_t>(line - 1) * 80;
  return at + 78 <= file.size() ? file.substr(at, 78) : std::string();
}

// The two strokes stand on screen rows 5 and 8: sheet lines 4 and 7.
constexpr int kPacedRow = 5, kOneWriteRow = 8;

TEST(FastStrokeEndToEnd, PointDrawingLeavesAnUnbrokenStrokeInTheFile) {
  if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  tmux.start("");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  tmux.click(22, 45);  // サブメニュー
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(24).find("左移動") != std::string::npos; }));
  tmux.click(18, 13);  // "-"
  fast_drag(tmux, kPacedRow, true);
  fast_drag(tmux, kOneWriteRow, false);
  const std::string stroke(kStrokeCells, '-');
  for (int row : {kPacedRow, kOneWriteRow})
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(row).find(stroke) == kFirstCol; }))
        << "row " << row << "\n"
        << tmux.screen();
  e2e::save_new_sheet_and_quit(tmux, "stroke.txt");
  const std::string file = e2e::read_bytes(tmux.dir() / "stroke.txt");
  for (int line : {kPacedRow - 1, kOneWriteRow - 1}) {
    const std::string text = file_line(file, line);
    EXPECT_EQ(text, std::string(kFirstCol, ' ') + stroke + std::string(78 - kLastCol - 1, ' '))
        << "line " << line;
  }
}

TEST(FastStrokeEndToEnd, AnEraseDragLeavesNoCellItPassed) {
  if (!e2e::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux;
  const std::string full = std::string(78, 'x');
  std::string map;
  for (int line = 1; line <= 10; ++line) map += e2e::map_line(full);
  std::ofstream(tmux.dir() / "map.txt", std::ios::binary) << map + "\x1a";
  tmux.start("map.txt");
  ASSERT_TRUE(tmux.wait_for_text("終　了")) << tmux.screen();
  tmux.click(20, 74);  // カット
  ASSERT_TRUE(tmux.wait_for_text("範囲指定")) << tmux.screen();
  fast_drag(tmux, kPacedRow, true);
  fast_drag(tmux, kOneWriteRow, false);
  const std::string erased = "x" + std::string(kStrokeCells, ' ') + "x";
  for (int row : {kPacedRow, kOneWriteRow})
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(row).find(erased) == kFirstCol - 1; }))
        << "row " << row << "\n"
        << tmux.screen();
  // セーブ under the loaded name, then 終　了.
  tmux.click(22, 66);
  ASSERT_TRUE(tmux.wait_for_text("保存ファイル名")) << tmux.screen();
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.wait_for_text("保存終了")) << tmux.screen();
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen().find("保存終了") == std::string::npos; }));
  tmux.click(22, 74);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
  const std::string file = e2e::read_bytes(tmux.dir() / "map.txt");
  for (int line = 1; line <= 10; ++line) {
    const bool stroked = line == kPacedRow - 1 || line == kOneWriteRow - 1;
    EXPECT_EQ(file_line(file, line),
              stroked ? std::string(kFirstCol, 'x') + std::string(kStrokeCells, ' ') +
                            std::string(78 - kLastCol - 1, 'x')
                      : full)
        << "line " << line;
  }
}

}  // namespace
}  // namespace pk::test

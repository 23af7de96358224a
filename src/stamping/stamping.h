// The map-piece tools: roads, houses and crossings stamped by dragging.
// Each of the eighteen pieces is one constant PartSpec; one engine,
// run_part_tool, places all of them.
#pragma once

#include <array>
#include <cstdint>

#include "core/dispatch_state.h"
#include "platform/text_code.h"
#include "stamping/stamping_state.h"

namespace pk {

enum class RoadSize : uint8_t { Large = 0, Normal = 1, Small = 2 };

// The eighteen pieces. The roads come first, four directions per size, so
// that a road piece is found from its size and direction.
// clang-format off
enum class Piece : uint8_t {
  LargeHorizontal, LargeVertical, LargeRightDiagonal, LargeLeftDiagonal,
  NormalHorizontal, NormalVertical, NormalRightDiagonal, NormalLeftDiagonal,
  SmallHorizontal, SmallVertical, SmallRightDiagonal, SmallLeftDiagonal,
  LargeHouse, NormalHouse, SmallHouse,
  LargeCrossing, MiddleCrossing, SmallCrossing,
};
// clang-format on
inline constexpr int kPieceCount = 18;

inline constexpr int kPieceMaxRows = 6;
inline constexpr int kPieceMaxCols = 15;

struct PartSpec {
  uint8_t height;         // rows, 2..6
  uint8_t width;          // cells per row, 4..15
  uint8_t lowest_row;     // T: the largest screen row the piece may be anchored at
  uint8_t rightmost_col;  // C: the largest anchor column
  uint16_t floor_px;      // the lowest pointer y while dragging
  MenuItem item;          // the menu entry that picks it, whose label stands reversed
  bool road;
  RoadSize size;            // roads only
  RoadDirection direction;  // roads only
  // The pattern as cells, row after row, `width` cells a row; every cell is
  // written, blanks included.
  std::array<TextCode, kPieceMaxRows * kPieceMaxCols> cells;

  TextCode cell(int row, int col) const { return cells[row * width + col]; }
};

struct Editor;

const PartSpec& piece_spec(Piece piece);
const PartSpec& road_piece(RoadSize size, RoadDirection direction);

// Runs the tool for one piece until the user ends it or picks a menu item;
// on return MenuItem is 0 or that item.
void run_part_tool(Editor& ed, const PartSpec& piece);
// The window from EditData, then the piece on the text screen at the pointer.
void draw_piece_on_screen(Editor& ed, const PartSpec& piece);
// The piece into EditData at the pointer's sheet cell.
void write_piece_to_sheet(Editor& ed, const PartSpec& piece);

// The direction box under the edit window; RoadDirection::None when the user
// cancelled or picked a menu item. Otherwise the box stays up.
RoadDirection choose_road_direction(Editor& ed);
void close_direction_box(Editor& ed);
// The direction whose label in the box covers this column of row 18.
RoadDirection direction_at(int col);
// The old direction's label normal, the new one's in reverse.
void relabel_direction(Editor& ed, RoadDirection from, RoadDirection to);

void road_tool(Editor& ed, RoadSize size);

void large_road_tool(Editor& ed);
void normal_road_tool(Editor& ed);
void small_road_tool(Editor& ed);
void large_house_tool(Editor& ed);
void normal_house_tool(Editor& ed);
void small_house_tool(Editor& ed);
void large_crossing_tool(Editor& ed);
void middle_crossing_tool(Editor& ed);
void small_crossing_tool(Editor& ed);

}  // namespace pk

// Houses and crossings have no direction: each tool is the engine run with
// its own piece.
#include "core/editor.h"
#include "stamping/stamping.h"

namespace pk {

void large_house_tool(Editor& ed) { run_part_tool(ed, piece_spec(Piece::LargeHouse)); }
void normal_house_tool(Editor& ed) { run_part_tool(ed, piece_spec(Piece::NormalHouse)); }
void small_house_tool(Editor& ed) { run_part_tool(ed, piece_spec(Piece::SmallHouse)); }
void large_crossing_tool(Editor& ed) { run_part_tool(ed, piece_spec(Piece::LargeCrossing)); }
void middle_crossing_tool(Editor& ed) { run_part_tool(ed, piece_spec(Piece::MiddleCrossing)); }
void small_crossing_tool(Editor& ed) { run_part_tool(ed, piece_spec(Piece::SmallCrossing)); }

}  // namespace pk

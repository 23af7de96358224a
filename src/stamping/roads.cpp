// The three road tools: a direction from the box, then the piece of that
// size and direction, placed by the engine.
#include "core/editor.h"
#include "core/tool_scope.h"
#include "stamping/stamping.h"

namespace pk {

void road_tool(Editor& ed, RoadSize size) {
  // Every direction of a size shares the size's label.
  const ToolScope scope(ed, road_piece(size, RoadDirection::Horizontal).item);
  const RoadDirection direction = choose_road_direction(ed);
  if (direction != RoadDirection::None) run_part_tool(ed, road_piece(size, direction));
}

void large_road_tool(Editor& ed) { road_tool(ed, RoadSize::Large); }
void normal_road_tool(Editor& ed) { road_tool(ed, RoadSize::Normal); }
void small_road_tool(Editor& ed) { road_tool(ed, RoadSize::Small); }

}  // namespace pk

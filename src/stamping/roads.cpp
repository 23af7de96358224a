// The three road tools: a direction from the box, then the piece of that
// size and direction, placed by the engine.
#include "core/editor.h"
#include "core/screen_frame.h"
#include "stamping/stamping.h"

namespace pk {

void road_tool(Editor& ed, RoadSize size) {
  ed.dispatch.menu_item = MenuItem::None;
  ed.dispatch.tool_active = 1;
  // Every direction of a size shares the size's label.
  const MenuLabel& label = road_piece(size, kRoadHorizontal).label;
  show_menu_label(ed, label.row, label.col, label.text_utf8, true);
  const RoadDirection direction = choose_road_direction(ed);
  if (direction != kRoadNoDirection) run_part_tool(ed, road_piece(size, direction));
  show_menu_label(ed, label.row, label.col, label.text_utf8, false);
  ed.dispatch.tool_active = 0;
}

void large_road_tool(Editor& ed) { road_tool(ed, RoadSize::Large); }
void normal_road_tool(Editor& ed) { road_tool(ed, RoadSize::Normal); }
void small_road_tool(Editor& ed) { road_tool(ed, RoadSize::Small); }

}  // namespace pk

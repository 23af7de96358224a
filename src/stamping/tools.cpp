/*
 * Gives the nine road, house and crossing tools bodies that draw nothing and read no mouse input:
 * each sets the dispatch state's menu_item to 0 and returns, so its caller finds no menu choice
 * left standing.
 */
#include "core/editor.h"
#include "stamping/part_state.h"

namespace pk {

// The piece tools are not built yet: each returns at once.
void large_road_tool(Editor& ed) { ed.dispatch.menu_item = 0; }
void normal_road_tool(Editor& ed) { ed.dispatch.menu_item = 0; }
void small_road_tool(Editor& ed) { ed.dispatch.menu_item = 0; }
void large_house_tool(Editor& ed) { ed.dispatch.menu_item = 0; }
void normal_house_tool(Editor& ed) { ed.dispatch.menu_item = 0; }
void small_house_tool(Editor& ed) { ed.dispatch.menu_item = 0; }
void large_crossing_tool(Editor& ed) { ed.dispatch.menu_item = 0; }
void middle_crossing_tool(Editor& ed) { ed.dispatch.menu_item = 0; }
void small_crossing_tool(Editor& ed) { ed.dispatch.menu_item = 0; }

}  // namespace pk

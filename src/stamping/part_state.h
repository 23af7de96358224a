// The map-piece tools: roads, houses and crossings stamped by dragging.
#pragma once

#include <cstdint>

namespace pk {

struct StampingState {};

struct Editor;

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

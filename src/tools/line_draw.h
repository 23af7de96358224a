// Line drawing: a straight line of the selected palette character between
// two clicked cells.
#pragma once

namespace pk {

struct Editor;

// With the pointer on the start cell: returns when a line has been written
// or the right button left the tool. DrawMode and the selection stay.
void line_tool(Editor& ed);

}  // namespace pk

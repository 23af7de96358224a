#include "tools/line_draw.h"

namespace pk {

// Line drawing is not built yet.
void line_tool(Editor&) {}

}  // namespace pk

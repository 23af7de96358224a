// The tool table: the core's dispatch table filled with the subsystems'
// tools and operations. The only file that names every subsystem.
#pragma once

#include "core/tool_table.h"

namespace pk {

const DispatchTable& tool_table();

}  // namespace pk

// Where a name the safe writer is given leads: the links it follows itself,
// under the rule the kernel keeps for links in shared folders, and the
// names of the program's own open files.
#pragma once

#include <string>

namespace pk {

// The descriptor N when `host` (or a link on the way to it) is one of this
// process's own open files: /dev/stdout, /dev/fd/N, /proc/self/fd/N; else -1.
int own_descriptor(const std::string& host);

}  // namespace pk

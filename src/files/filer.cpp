#include "files/filer.h"

#include "core/editor.h"

namespace pk {

// The filer is not built yet: every search ends as if given up.
uint8_t run_filer(Editor&, int) { return kFilerCancelled; }

}  // namespace pk

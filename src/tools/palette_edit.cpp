#include "tools/palette_edit.h"

namespace pk {

// The palette editors are not built yet.
void edit_palette_half(Editor&) {}
void edit_palette_full(Editor&) {}

}  // namespace pk

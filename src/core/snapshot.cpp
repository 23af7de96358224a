// The edit check: a copy of the sheet as last saved or loaded, compared at
// the exit and before a load throws the sheet away.
#include <algorithm>

#include "core/editor.h"
#include "core/startup.h"

namespace pk {

void take_snapshot(Editor& ed) {
  std::copy_n(ed.sheet.edit_data.begin(), kSheetCells, ed.startup.snapshot.begin());
  ++ed.startup.snapshots_taken;
}

// Only the 57 lines count: attributes and the overflow lines are no edit.
void detect_edits(Editor& ed) {
  const bool same = std::equal(ed.startup.snapshot.begin(), ed.startup.snapshot.end(),
                               ed.sheet.edit_data.begin());
  ed.startup.edited = same ? 0 : 0xFF;
}

}  // namespace pk

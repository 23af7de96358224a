// The palette box drawn from whatever palette bytes an info file gave the
// settings block: every entry, selected or not, must stay in its slot, so
// that the box's walls, the rule above it and the menu box's top line stand
// where they belong and nothing else on the screen changes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/editor.h"
#include "core/info_file.h"
#include "core/screen_layout.h"
#include "editor/whole_editor.h"
#include "platform/text_code.h"
#include "tools/palette_box.h"

namespace {

using pk::kScreenCols;

// The screen with the box of the default palette, no entry selected.
const pk::TextScreen& reference(pk::PaletteKind kind) {
  static pk::Machine machines[2];
  static bool drawn[2] = {false, false};
  const int i = static_cast<int>(kind);
  if (!drawn[i]) {
    pk::WholeEditor ed(machines[i]);
    pk::draw_palette_box(ed, kind);
    drawn[i] = true;
  }
  return machines[i].text;
}

bool in_slot(int row, int col) { return row == pk::kPromptRow && col >= 12 && (col - 12) % 4 < 2; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  for (pk::PaletteKind kind : {pk::PaletteKind::Half, pk::PaletteKind::Full}) {
    pk::Machine machine;
    pk::WholeEditor ed(machine);
    pk::apply_info_bytes(ed.settings, data + 1, size - 1);
    const int selected = data[0] % (pk::kPaletteEntries + 1) - 1;  // kNoEntry .. 16
    pk::draw_palette_box(ed, kind, selected);
    for (int k = 0; k < pk::kPaletteEntries; ++k) {
      pk::show_entry(ed, kind, k, true);
      pk::show_entry(ed, kind, k, k == selected);
    }
    // Only the slots' own cells may differ from the default palette's box.
    const pk::TextScreen& want = reference(kind);
    for (int cell = 0; cell < pk::kScreenCells; ++cell) {
      if (in_slot(cell / kScreenCols, cell % kScreenCols)) continue;
      if (machine.text.codes[cell] != want.codes[cell]) std::abort();
      if (machine.text.attrs[cell] != want.attrs[cell]) std::abort();
    }
    if (machine.console.row != pk::kPromptRow) std::abort();
  }
  return 0;
}

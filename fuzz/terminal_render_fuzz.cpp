// The terminal renderer's output for any text screen: whatever codes and
// attributes the cells hold (a damaged palette entry, a loaded map of no
// Shift_JIS), the bytes sent are only the sequences the renderer composes
// and characters the terminal prints, in a terminal of each width of
// ambiguous characters, for the first frame and for one drawn over it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../tests/terminal_output_check.h"
#include "hosts/terminal/frame.h"
#include "hosts/terminal/renderer.h"
#include "platform/machine.h"

namespace {

// Fills the text screen from `data`: two bytes of code and one of
// attribute a cell, from `cell` on, as far as the data goes.
size_t fill(pk::Machine& m, const uint8_t* data, size_t size, size_t at) {
  for (int cell = 0; cell < pk::kScreenCells && at + 3 <= size; ++cell, at += 3) {
    m.set_text_code(cell, static_cast<uint16_t>(data[at] | data[at + 1] << 8));
    m.text.attrs[cell] = data[at + 2];
  }
  return at;
}

void check(const std::string& out) {
  const std::string wrong = pk::test::stray_control_in(out);
  if (wrong.empty()) return;
  std::fprintf(stderr, "renderer sent %s\n", wrong.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using pk::term::UnsureWidth;
  for (UnsureWidth unsure : {UnsureWidth::Unknown, UnsureWidth::Narrow, UnsureWidth::Wide}) {
    pk::Machine m;
    pk::term::FramePainter painter;
    pk::term::Renderer renderer(pk::term::ColourDepth::Indexed256);
    renderer.set_unsure_width(unsure);
    pk::term::TermFrame frame{};
    size_t at = 0;
    for (int pass = 0; pass < 2; ++pass) {
      at = fill(m, data, size, at);
      const pk::term::RowMask rows = painter.paint(m, frame);
      std::string out;
      renderer.render(frame, pk::term::FramePainter::cursor(m), out, pass ? &rows : nullptr);
      check(out);
    }
  }
  return 0;
}

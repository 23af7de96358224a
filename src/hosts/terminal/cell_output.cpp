#include "hosts/terminal/cell_output.h"

namespace pk::term {

// Only the rows the painter changed are compared with what the terminal shows.
void CellOutput::present(const Machine& m, std::string& out) {
  const RowMask rows = painter_.paint(m, frame_);
  renderer_.render(frame_, FramePainter::cursor(m), out, &rows);
}

}  // namespace pk::term

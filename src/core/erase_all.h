// 全消去: the whole sheet blanked, by the cut tool after a question and by
// a load before it reads a file.
#pragma once

namespace pk {

struct Editor;

// Blanks the whole sheet (overflow lines included) and every attribute,
// after asking when `ask` is set (全消去; the load asks nothing). Returns
// with the answer click still down: its caller lets it go.
void erase_all_cells(Editor& ed, bool ask);

}  // namespace pk

// Where rows of the screen moved (the edit window scrolling): the scroll
// region move that puts the most cells of the next frame back in place, for
// the renderer to weigh against sending the cells as they are.
#pragma once

#include "hosts/terminal/frame.h"

namespace pk::term {

// Rows the terminal moves in a scroll region: the rows `top` to `bottom`
// move up by `shift` rows (down where it is negative); the rows that come
// in are blank.
struct RowScroll {
  int top = 0, bottom = 0;
  int shift = 0;
};

// The scroll that brings `shown` (what the terminal shows) closest to
// `frame`, if one puts enough cells in place to pay for its escapes. With
// `rows`, only those rows of `frame` are new; the rest stay where they are.
bool find_row_scroll(const TermFrame& shown, const TermFrame& frame, const RowMask* rows,
                     RowScroll* scroll);

}  // namespace pk::term

// What SDL cannot say of the X clipboard: a text too large for one
// transfer comes in pieces (an INCR transfer), which SDL does not read and
// reports as no text at all.
#pragma once

namespace pk::win {

// Whether the X clipboard's owner answers a request for its text with an
// incremental transfer: a text of a size no paste takes. False when no X
// display answers, nothing owns the clipboard or it holds no text.
bool x_clipboard_comes_in_pieces();

}  // namespace pk::win

// The paste buffer's door to the system clipboard: a block captured or
// called from the parts library goes out as UTF-8 text, and text pasted
// into the host becomes the block, so maps travel through mail and chat.
#pragma once

#include <string>

namespace pk {

struct Editor;
struct PasteBuffer;
struct PastedText;

// The buffer's block as text: a line per row, trailing blanks dropped,
// with the characters the UTF-8 export of a map uses.
std::string block_as_utf8(const PasteBuffer& pb);
// Puts the buffer's block on the system clipboard.
void copy_block_to_clipboard(Editor& ed);
// Text pasted while no tool runs becomes the block, read as the UTF-8
// import reads a map (a tab is one blank), at most 80 x 15 cells. Text
// that cannot be a block leaves the buffer as it was and says why on the
// prompt row, until a click.
void take_pasted_block(Editor& ed, const PastedText& text);

}  // namespace pk

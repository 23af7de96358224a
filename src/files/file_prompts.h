// The prompt line (row 18) and hint line (row 24) that the file commands
// share, and their name entry.
#pragma once

#include <string>
#include <string_view>

#include "core/console_text.h"
#include "core/screen_layout.h"

namespace pk {

struct Editor;

inline constexpr int kNameCol = 40;

inline constexpr std::string_view kHintCancel = "リターンキーのみでキャンセルできます．";
inline constexpr std::string_view kMsgEnterName = "ファイル名を入力して下さい";
// Printed after a name prompt so that it covers a longer line before it.
inline constexpr std::string_view kFortyBlanks = "                                        ";

// A name as it can be shown in `cells` cells: whole when it fits, else
// "…" and as much of its end as fits, cut at whole characters. Only the
// shown text is cut; the name itself is kept whole.
std::string name_to_show(std::string_view sjis, int cells);

// A message on the prompt line, then a click to acknowledge it (a click
// that is still held from before does not count).
void show_message_and_wait(Editor& ed, std::string_view utf8);
// Reads a line of up to 40 bytes at row 18, column 40 with the text cursor
// shown, after the data directory when `after_directory` is set; then
// blanks the hint line.
std::string read_name_line(Editor& ed, bool after_directory);

}  // namespace pk

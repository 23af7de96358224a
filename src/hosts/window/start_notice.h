// What the start says on standard output about kept copies of unsaved
// edits, shown by a window in a message box as well when no one reads that
// output: a start from the desktop sends it to a log or nowhere.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pk::win {

// The longest line of the box's text, in bytes.
inline constexpr size_t kNoticeBoxWidth = 80;

struct NoticeBox {
  std::string title;
  std::string text;  // one paragraph a notice line, without the program's prefix
};

// The box for `lines` (the start's notice), or none when there is nothing
// to say or standard output is a terminal, which shows the lines already.
std::optional<NoticeBox> start_notice_box(const std::vector<std::string>& lines,
                                          bool output_is_terminal);

}  // namespace pk::win

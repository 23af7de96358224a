#include "hosts/window/start_notice.h"

#include <sstream>

namespace pk::win {
namespace {

// A message box draws each line as it is given: the text broken at spaces
// into lines of at most `width` bytes, a longer word (a path) after a '/'
// that fits, else before the character that would pass the width.
std::string wrapped(const std::string& text, size_t width) {
  std::string out, line;
  const auto end_line = [&] {
    if (line.empty()) return;
    out += line + "\n";
    line.clear();
  };
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) end_line();
    while (word.size() > width) {
      end_line();
      size_t cut = word.rfind('/', width - 1);
      if (cut == std::string::npos || cut == 0) {
        cut = width;
        while (cut > 1 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
      } else {
        ++cut;
      }
      out += word.substr(0, cut) + "\n";
      word.erase(0, cut);
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  out += line;
  return out;
}

}  // namespace

std::optional<NoticeBox> start_notice_box(const std::vector<std::string>& lines,
                                          bool output_is_terminal) {
  if (lines.empty() || output_is_terminal) return std::nullopt;
  NoticeBox box{"plotkit: unsaved edits", ""};
  const std::string prefix = "plotkit: ";
  for (const std::string& line : lines) {
    std::string said =
        line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : line;
    // A sentence of its own in the box.
    if (!said.empty() && said[0] >= 'a' && said[0] <= 'z')
      said[0] = static_cast<char>(said[0] - 'a' + 'A');
    if (!box.text.empty()) box.text += "\n\n";
    box.text += wrapped(said, kNoticeBoxWidth);
  }
  return box;
}

}  // namespace pk::win

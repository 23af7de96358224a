#include "hosts/window/start_notice.h"

namespace pk::win {
namespace {

// A message box draws each line as it is given: the text broken at spaces
// into lines of at most `width` bytes, a longer word (a path) after a '/'
// that fits, else before the character that would pass the width. A break
// stands for one space, so a run of spaces in a path is kept.
std::string wrapped(const std::string& text, size_t width) {
  std::string out, line;
  for (size_t from = 0, n = 0; from <= text.size(); ++n) {
    size_t space = text.find(' ', from);
    if (space == std::string::npos) space = text.size();
    std::string word = text.substr(from, space - from);
    from = space + 1;
    if (n > 0) {
      if (!line.empty() && line.size() + 1 + word.size() > width) {
        out += line + "\n";
        line.clear();
      } else {
        line += ' ';
      }
    }
    while (line.size() + word.size() > width) {
      const size_t room = width - line.size();
      size_t cut = word.rfind('/', room - 1);
      if (cut == std::string::npos || cut == 0) {
        cut = room;
        while (cut > 1 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
      } else {
        ++cut;
      }
      out += line + word.substr(0, cut) + "\n";
      line.clear();
      word.erase(0, cut);
    }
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

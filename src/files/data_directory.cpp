#include "files/data_directory.h"

#include <algorithm>

#include "core/console_text.h"
#include "core/editor.h"
#include "files/file_prompts.h"
#include "files/text_file.h"
#include "platform/sjis.h"

namespace pk {

std::string data_directory(const Editor& ed) {
  const auto& b = ed.settings.bytes;
  const int n = std::min<int>(b[SettingsBlock::kDirLength], SettingsBlock::kDirMax);
  return std::string(reinterpret_cast<const char*>(b.data() + SettingsBlock::kDir),
                     static_cast<size_t>(n));
}

std::string with_data_directory(const Editor& ed, const std::string& name) {
  const bool rooted = !name.empty() && (name[0] == '\\' || name[0] == '/');
  const bool drive = name.size() >= 2 && name[1] == ':' &&
                     ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  return rooted || drive ? name : data_directory(ed) + name;
}

// Cut and closed by whole characters: a double-byte character cut in two,
// or a '\' that is only the trail byte of a character, would leave a path
// whose separator is swallowed by the character before it.
std::string directory_from_input(std::string_view typed) {
  constexpr size_t kMax = SettingsBlock::kDirMax;
  std::string dir;
  size_t last_char = 0;  // where the last whole character starts
  for (size_t i = 0; i < typed.size();) {
    const size_t width =
        is_sjis_lead(static_cast<uint8_t>(typed[i])) && i + 1 < typed.size() ? 2 : 1;
    if (dir.size() + width > kMax) break;
    last_char = dir.size();
    dir.append(typed.substr(i, width));
    i += width;
  }
  const bool ends_in_separator = !dir.empty() && last_char == dir.size() - 1 && dir.back() == '\\';
  if (!ends_in_separator) {
    if (dir.size() == kMax) dir.resize(last_char);  // the last character gives way to the '\'
    dir += '\\';
  }
  return dir;
}

void enter_data_directory(Editor& ed) {
  print_at(ed, kPromptRow, kPromptCol, "　　パス名を入力して下さい");
  print(ed, kFortyBlanks);
  print_at(ed, kHintRow, kHintCol, kHintCancel);
  const std::string typed = read_name_line(ed, false);
  if (!typed.empty()) {
    const std::string dir = directory_from_input(typed);
    auto& b = ed.settings.bytes;
    // Bytes past the new length keep what they held.
    b[SettingsBlock::kDirLength] = static_cast<uint8_t>(dir.size());
    std::copy(dir.begin(), dir.end(), b.begin() + SettingsBlock::kDir);
  }
  clear_prompt_line(ed);
}

}  // namespace pk

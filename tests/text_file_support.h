// Map-file sessions for the text file tests: the save and load dialogues as
// a user runs them, and a few byte helpers for the files they write.
#pragma once

#include <dirent.h>

#include <set>
#include <string>

#include "rig.h"

namespace pk::test {

// Where a click acknowledges a message without choosing anything.
inline constexpr int kAckRow = 18;
inline constexpr int kAckCol = 50;

inline void click_save(Rig& rig, int hold_ms = 0) { rig.click(22, 66, Btn::Left, hold_ms); }
inline void click_load(Rig& rig, int hold_ms = 0) { rig.click(22, 58, Btn::Left, hold_ms); }
inline void acknowledge(Rig& rig, int hold_ms = 0) {
  rig.click(kAckRow, kAckCol, Btn::Left, hold_ms);
}

// The text of the prompt line from column 12, as many cells as a message has.
inline std::string prompt_line(const Rig& rig) { return rig.screen_text(18, 12, 60); }

// セーブ with no name known yet: type the name, acknowledge the result.
inline void save_as(Rig& rig, const std::string& name) {
  click_save(rig);
  rig.type(name + "\r");
  acknowledge(rig);
}

// ロード on an unedited sheet: type the name, acknowledge the result.
inline void load_named(Rig& rig, const std::string& name) {
  click_load(rig);
  rig.type(name + "\r");
  acknowledge(rig);
}

// One map-file line: the text padded with blanks to 78 bytes, then CR LF.
inline std::string map_line(const std::string& sjis_bytes) {
  std::string line = sjis_bytes;
  line.resize(78, ' ');
  return line + "\r\n";
}

inline std::string blank_map_line() { return map_line(""); }

// The names in a directory, "." and ".." left out.
inline std::set<std::string> files_in(const std::string& dir) {
  std::set<std::string> out;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.insert(e->d_name);
    ::closedir(d);
  }
  return out;
}

}  // namespace pk::test

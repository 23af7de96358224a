// Map-file sessions for the text file tests: the save and load dialogues as
// a user runs them, and a few byte helpers for the files they write.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

struct Facts {
  bool exists = false;
  bool is_link = false;
  mode_t type = 0;
  mode_t mode = 0;
  ino_t inode = 0;
  nlink_t links = 0;
  uid_t uid = 0;
  gid_t gid = 0;
};

// What a path leads to: a link is followed, is_link says it was one.
inline Facts facts(const std::string& path) {
  Facts f;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return f;
  f.exists = true;
  f.is_link = S_ISLNK(st.st_mode);
  if (f.is_link && ::stat(path.c_str(), &st) != 0) return f;
  f.type = st.st_mode & S_IFMT;
  f.mode = st.st_mode & 07777;
  f.inode = st.st_ino;
  f.links = st.st_nlink;
  f.uid = st.st_uid;
  f.gid = st.st_gid;
  return f;
}

// A file with `bytes` and exactly `mode`.
inline void put_file(const std::string& path, const std::string& bytes, mode_t mode) {
  Rig::write_file(path, bytes);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

}  // namespace pk::test

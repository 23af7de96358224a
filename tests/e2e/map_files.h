// Map files as the terminal sessions write and read them: whole files as
// bytes, and one map line built from its text.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pk::e2e {

inline std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// One map-file line: `text` from column `col` in 78 blanks, then CR LF.
inline std::string map_line(const std::string& text, int col = 0) {
  std::string line(78, ' ');
  line.replace(static_cast<size_t>(col), text.size(), text);
  return line + "\r\n";
}

}  // namespace pk::e2e

#include "app/map_convert.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "files/utf8_map.h"
#include "hosts/common/atomic_write.h"

namespace pk {
namespace {

bool standard(const std::string& name) { return name.empty() || name == "-"; }

bool read_all(const std::string& name, std::istream& in, std::string* bytes, std::ostream& err) {
  if (standard(name)) {
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) {
    err << "plotkit: cannot read " << name << ": " << std::strerror(errno) << "\n";
    return false;
  }
  std::ostringstream all;
  all << file.rdbuf();
  if (file.bad()) {
    err << "plotkit: cannot read " << name << "\n";
    return false;
  }
  *bytes = all.str();
  return true;
}

bool write_all(const std::string& name, const std::string& bytes, std::ostream& out,
               std::ostream& err) {
  if (standard(name)) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      err << "plotkit: cannot write the standard output\n";
      return false;
    }
    return true;
  }
  std::string why;
  if (!write_file_atomically(name, bytes, &why)) {
    err << "plotkit: cannot write " << name << ": " << why << "\n";
    return false;
  }
  return true;
}

}  // namespace

int run_map_conversion(MapConversion kind, const std::vector<std::string>& names, std::istream& in,
                       std::ostream& out, std::ostream& err) {
  if (names.size() > 2) {
    err << "plotkit: " << (kind == MapConversion::ExportUtf8 ? "--export-utf8" : "--import-utf8")
        << " takes at most two file names\n";
    return 2;
  }
  const std::string from = names.size() > 0 ? names[0] : "";
  const std::string to = names.size() > 1 ? names[1] : "";
  std::string text;
  if (!read_all(from, in, &text, err)) return 1;
  if (kind == MapConversion::ExportUtf8) return write_all(to, map_to_utf8(text), out, err) ? 0 : 1;

  const Utf8Import map = utf8_to_map(text);
  if (!map.ok) {
    err << "plotkit: " << (standard(from) ? "(standard input)" : from) << ":" << map.line << ":"
        << map.column << ": " << map.reason << "; nothing written\n";
    return 1;
  }
  return write_all(to, map.map_bytes, out, err) ? 0 : 1;
}

}  // namespace pk

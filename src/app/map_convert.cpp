#include "app/map_convert.h"

#include <iostream>

#include "app/input_file.h"
#include "files/utf8_map.h"
#include "platform/dos_files.h"

namespace pk {
namespace {

bool write_output(const std::string& name, const std::string& bytes, std::ostream& out,
                  std::ostream& err, DosFiles& files) {
  if (is_standard_stream(name)) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      err << "plotkit: cannot write the standard output\n";
      return false;
    }
    return true;
  }
  SaveReport report;
  if (const int e = files.save_host_file(name, bytes, &report)) {
    err << "plotkit: cannot write " << name << ": " << save_error_text(e, report, files) << "\n";
    return false;
  }
  return true;
}

}  // namespace

int run_map_conversion(MapConversion kind, const std::vector<std::string>& names, std::istream& in,
                       std::ostream& out, std::ostream& err, DosFiles& files) {
  const bool exporting = kind == MapConversion::ExportUtf8;
  if (names.size() > 2) {
    err << "plotkit: " << (exporting ? "--export-utf8" : "--import-utf8")
        << " takes at most two file names\n";
    return 2;
  }
  const std::string from = names.size() > 0 ? names[0] : "";
  const std::string to = names.size() > 1 ? names[1] : "";
  std::string text, why;
  if (!read_conversion_input(from, in, exporting ? InputKind::MapFile : InputKind::Utf8Text, &text,
                             &why)) {
    err << "plotkit: " << why << "\n";
    return 1;
  }
  if (exporting) return write_output(to, map_to_utf8(text), out, err, files) ? 0 : 1;

  const Utf8Import map = utf8_to_map(text);
  if (!map.ok) {
    err << "plotkit: " << input_label(from) << ":" << map.line << ":" << map.column << ": "
        << map.reason << "; nothing written\n";
    return 1;
  }
  return write_output(to, map.map_bytes, out, err, files) ? 0 : 1;
}

}  // namespace pk

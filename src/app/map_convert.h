// The map conversions of the command line: `--export-utf8 MAP [OUT]` and
// `--import-utf8 IN [MAP]`. A name left out or given as "-" is standard
// input or output. Nothing is written unless the whole text converts, and
// a file is written as a save writes it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace pk {

class DosFiles;

enum class MapConversion { ExportUtf8, ImportUtf8 };

// Returns the exit status: 0 done, 1 refused or a file that cannot be read
// or written (with a message on `err`), 2 a wrong command line. Named
// outputs go through `files`' safe writer.
int run_map_conversion(MapConversion kind, const std::vector<std::string>& names, std::istream& in,
                       std::ostream& out, std::ostream& err, DosFiles& files);
// The same on the process's standard input, output and error.
int run_map_conversion(MapConversion kind, const std::vector<std::string>& names, DosFiles& files);

}  // namespace pk

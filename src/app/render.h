// plotkit --render: a map file as a picture of the whole sheet, 57 lines of
// 80 cells (640 x 912 pixels), drawn by the compositor the window uses.
#pragma once

#include <string>

#include "hosts/common/compositor.h"

namespace pk {

class DosFiles;

// The sheet read from `map_path` as the load reads it, over the default
// background colour ("-" is standard input). False with a message when
// the file cannot be read, is no file, or holds more than a map file.
bool render_map(const std::string& map_path, Image* image, std::string* error);
// render_map, then the PNG at `png_path`, written as a save writes a map.
bool render_map_file(const std::string& map_path, const std::string& png_path, DosFiles& files,
                     std::string* error);

}  // namespace pk

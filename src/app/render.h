// plotkit --render: a map file as a picture of the whole sheet, 57 lines of
// 80 cells (640 x 912 pixels), drawn by the compositor the window uses, in
// the look the window gives that map: the background colour and the ruled
// lines of the settings in the program directory.
#pragma once

#include <string>
#include <string_view>

#include "app/render_sheet.h"

namespace pk {

class DosFiles;

// The look of the settings in the info file `info_dos_path` names through
// `files`, read by the reader start-up uses: the defaults where it cannot
// be read or is no plain file.
RenderLook render_look_of(DosFiles& files, std::string_view info_dos_path);
// The built-in background with no ruled lines.
RenderLook plain_render_look();

// The sheet read from `map_path` as the load reads it ("-" is standard
// input), in `look`. False with a message when the file cannot be read, is
// no file, or holds more than a map file.
bool render_map(const std::string& map_path, const RenderLook& look, Image* image,
                std::string* error);
// render_map, then the PNG at `png_path`, written as a save writes a map;
// "-" is standard output (refused when that is a terminal).
bool render_map_file(const std::string& map_path, const RenderLook& look,
                     const std::string& png_path, DosFiles& files, std::string* error);

}  // namespace pk

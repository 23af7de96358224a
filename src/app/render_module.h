// What the program and the picture module agree on: --render draws through
// the compositor, whose FreeType and libpng would slow every start of the
// terminal, so it lives in a module the program loads only for --render.
#pragma once

#include <string>

// `plain`: the built-in look instead of the program directory's settings.
extern "C" bool plotkit_render_map_file(const char* map_path, const char* png_path, bool plain,
                                        std::string* error);

namespace pk {
inline constexpr const char* kPictureModuleFile = "plotkit-picture.so";
inline constexpr const char* kPictureModuleEntry = "plotkit_render_map_file";
using PictureModuleEntry = decltype(&plotkit_render_map_file);
}  // namespace pk

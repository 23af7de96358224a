// PNG files of composed images, through libpng: 8-bit RGB, no other chunks,
// so that the same image always gives the same bytes.
#pragma once

#include <string>

#include "hosts/common/compositor.h"

namespace pk {

class DosFiles;

// The PNG file of `image`; false with the reason in *error.
bool encode_png(const Image& image, std::string* bytes, std::string* error);
// Writes `image` to `path` through `files`' safe writer, as a save writes a
// map. Returns false with a message naming the path and the reason.
bool write_png(DosFiles& files, const std::string& path, const Image& image, std::string* error);
// The same with a writer of its own, which keeps no backup copies: for a
// picture nobody else links to, such as a test's.
bool write_png(const std::string& path, const Image& image, std::string* error);
// Reads an 8-bit RGB or RGBA PNG (alpha dropped).
bool read_png(const std::string& path, Image* image, std::string* error);
// The same from the bytes of a PNG file.
bool decode_png(const std::string& bytes, Image* image, std::string* error);

}  // namespace pk

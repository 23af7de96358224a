// PNG files of composed images, through libpng: 8-bit RGB, no other chunks,
// so that the same image always gives the same bytes.
#pragma once

#include <string>

#include "hosts/common/compositor.h"

namespace pk {

// Writes `image` to `path`. The file appears whole or not at all: it is
// written beside the target under a temporary name and renamed over it.
// Returns false with a message naming the path and the reason.
bool write_png(const std::string& path, const Image& image, std::string* error);
// Reads an 8-bit RGB or RGBA PNG (alpha dropped).
bool read_png(const std::string& path, Image* image, std::string* error);

}  // namespace pk

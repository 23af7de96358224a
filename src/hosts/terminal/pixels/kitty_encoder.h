// Kitty graphics of parts of the picture: a part sent as a PNG image with
// an id of its own and shown at a cell with a pixel offset inside it. An
// image sent again under its id replaces the one shown, in place.
#pragma once

#include <cstdint>
#include <string>

#include "hosts/terminal/pixel_setup.h"
#include "hosts/terminal/pixels/scaled_picture.h"

namespace pk::term {

struct KittyPlacement {
  uint32_t id = 1;         // the image's id, never 0
  int col = 0, row = 0;    // the cell of its top left corner, from 0
  int x_px = 0, y_px = 0;  // and where in that cell it begins
  int z = 0;               // parts shown later above the whole picture
};

// Appends the cursor's move to the cell and the image of `rect` (cut to the
// picture; nothing when that is empty), in chunks of at most 4096 bytes of
// base64. The cursor stays where the image is put; the terminal says
// nothing back.
void encode_kitty(const ScaledPicture& picture, PixelRect rect, const KittyPlacement& at,
                  std::string& out);

// The part of `rect` as an image of its own.
Image cut_picture(const ScaledPicture& picture, PixelRect rect);

}  // namespace pk::term

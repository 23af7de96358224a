// --render as a module: the program loads it only to draw a picture.
#include "app/render_module.h"

#include "app/render.h"

extern "C" bool plotkit_render_map_file(const char* map_path, const char* png_path,
                                        std::string* error) {
  return pk::render_map_file(map_path, png_path, error);
}

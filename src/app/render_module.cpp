// --render as a module: the program loads it only to draw a picture.
#include "app/render_module.h"

#include "app/render.h"
#include "hosts/common/host_setup.h"
#include "platform/dos_files.h"

extern "C" bool plotkit_render_map_file(const char* map_path, const char* png_path,
                                        std::string* error) {
  pk::DosFiles files;
  pk::keep_backups_in_home(files, pk::host_environment_from_process());
  return pk::render_map_file(map_path, png_path, files, error);
}

// --render as a module: the program loads it only to draw a picture.
#include "app/render_module.h"

#include "app/render.h"
#include "hosts/common/host_setup.h"
#include "platform/dos_files.h"

extern "C" bool plotkit_render_map_file(const char* map_path, const char* png_path, bool plain,
                                        std::string* error) {
  pk::DosFiles files;
  const pk::HostEnvironment env = pk::host_environment_from_process();
  pk::keep_backups_in_home(files, env);
  // The look the window gives the map: the program directory's settings,
  // read through the program drive as the editor reads them (none without
  // a home: the defaults).
  if (!env.home.empty()) files.map_drive(pk::kProgramDrive, env.home);
  const pk::RenderLook look =
      plain ? pk::plain_render_look()
            : pk::render_look_of(files, std::string(1, pk::kProgramDrive) + ":\\plotkit.usr");
  return pk::render_map_file(map_path, look, png_path, files, error);
}

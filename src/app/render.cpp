// The map file read as the conversions read theirs, drawn by render_sheet,
// the PNG written (to a file, or down a pipe).
#include "app/render.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "app/input_file.h"
#include "core/info_file.h"
#include "core/settings.h"
#include "hosts/common/png_file.h"

namespace pk {
namespace {

// "-" sends the picture down a pipe; never to a terminal, where its bytes
// would act as controls.
bool write_png_to_standard_output(const Image& image, std::string* error) {
  if (::isatty(STDOUT_FILENO)) {
    *error = "the PNG picture is not written to a terminal; send the standard output to a file "
             "or a pipe";
    return false;
  }
  std::string bytes, reason;
  if (!encode_png(image, &bytes, &reason)) {
    *error = "cannot write the standard output: " + reason;
    return false;
  }
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t w = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      *error = std::string("cannot write the standard output: ") + std::strerror(errno);
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

RenderLook render_look_of(DosFiles& files, std::string_view info_dos_path) {
  RenderLook look{default_settings(), true};
  read_settings_file(files, info_dos_path, look.settings);
  return look;
}

RenderLook plain_render_look() { return {default_settings(), false}; }

bool render_map(const std::string& map_path, const RenderLook& look, Image* image,
                std::string* error) {
  std::string bytes;
  if (!read_conversion_input(map_path, std::cin, InputKind::MapFile, &bytes, error)) return false;
  std::string notice;
  *image = render_sheet(bytes, look, &notice);
  if (!notice.empty()) std::fprintf(stderr, "plotkit: %s\n", notice.c_str());
  return true;
}

bool render_map_file(const std::string& map_path, const RenderLook& look,
                     const std::string& png_path, DosFiles& files, std::string* error) {
  Image image;
  if (!render_map(map_path, look, &image, error)) return false;
  if (png_path == "-") return write_png_to_standard_output(image, error);
  return write_png(files, png_path, image, error);
}

}  // namespace pk

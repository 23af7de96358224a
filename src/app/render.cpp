#include "app/render.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/settings.h"
#include "core/sheet.h"
#include "files/map_format.h"
#include "hosts/common/png_file.h"

namespace pk {

bool render_map(const std::string& map_path, Image* image, std::string* error) {
  const auto fail = [&](int err) {
    *error = "cannot read " + map_path + ": " + std::strerror(err);
    return false;
  };
  struct stat st {};
  if (::stat(map_path.c_str(), &st) != 0) return fail(errno);
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  std::FILE* f = std::fopen(map_path.c_str(), "rb");
  if (!f) return fail(errno);
  Sheet sheet;
  read_map_text(sheet, map_read_budget(static_cast<long>(st.st_size)), [f] {
    const int c = std::fgetc(f);
    return c == EOF ? -1 : c;
  });
  const bool read_error = std::ferror(f);
  const int err = errno;
  std::fclose(f);
  if (read_error) return fail(err);

  const SettingsBlock& s = default_settings();
  const PaletteEntry background{s.bytes[SettingsBlock::kBackGreen],
                                s.bytes[SettingsBlock::kBackRed],
                                s.bytes[SettingsBlock::kBackBlue]};
  Compositor compositor;
  if (const std::string notice = compositor.font().missing_notice(); !notice.empty())
    std::fprintf(stderr, "plotkit: %s\n", notice.c_str());
  *image = compositor.compose_text_page(sheet.edit_data.data(), sheet.attr_data.data(), kSheetLines,
                                        background);
  return true;
}

bool render_map_file(const std::string& map_path, const std::string& png_path, std::string* error) {
  Image image;
  return render_map(map_path, &image, error) && write_png(png_path, image, error);
}

}  // namespace pk

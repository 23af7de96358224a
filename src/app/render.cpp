#include "app/render.h"

#include <cstdio>
#include <iostream>

#include "app/input_file.h"
#include "core/settings.h"
#include "core/sheet.h"
#include "files/map_format.h"
#include "hosts/common/png_file.h"

namespace pk {

bool render_map(const std::string& map_path, Image* image, std::string* error) {
  std::string bytes;
  if (!read_conversion_input(map_path, std::cin, InputKind::MapFile, &bytes, error)) return false;
  Sheet sheet;
  size_t at = 0;
  read_map_text(sheet, map_read_budget(static_cast<long>(bytes.size())), [&]() -> int {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : -1;
  });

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

bool render_map_file(const std::string& map_path, const std::string& png_path, DosFiles& files,
                     std::string* error) {
  Image image;
  return render_map(map_path, &image, error) && write_png(files, png_path, image, error);
}

}  // namespace pk

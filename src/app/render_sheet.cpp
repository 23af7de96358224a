// The stages: the map read onto a sheet, the graphics of the whole page
// drawn as the window draws its edit window (palette entry 0 behind the
// text, the ruled lines in their plane, line after line), the text
// composed over them.
#include "app/render_sheet.h"

#include "core/screen_layout.h"
#include "core/sheet.h"
#include "files/map_format.h"
#include "platform/machine.h"

namespace pk {
namespace {

constexpr int kPageRowBytes = kGraphicsWidthPx / 8;

// The edit window's grid repeated down the page: a dotted line in the
// middle of columns 0, 8, ... 72, a dot on every third pixel line; a dashed
// line, four pixels on and four off, through the middle of every third line
// from the first. The window's top row is the page's first pixel line.
void draw_page_grid(std::vector<uint8_t>& plane, int height_px) {
  constexpr int kFirstDotPx = 2;  // the window's dots at 28 + 3n, its top at 32
  for (int y = kFirstDotPx; y < height_px; y += 3)
    for (int k = 0; k < 10; ++k) plane[static_cast<size_t>(y * kPageRowBytes + 8 * k)] |= 0x10;
  constexpr int kFirstDashPx = 7, kDashStepPx = 48;  // the middle of every third line
  for (int y = kFirstDashPx; y < height_px; y += kDashStepPx)
    for (int b = 0; b < 79; ++b) plane[static_cast<size_t>(y * kPageRowBytes + b)] = 0xF0;
}

}  // namespace

Image render_sheet(const std::string& bytes, const RenderLook& look, std::string* font_notice) {
  Sheet sheet;
  size_t at = 0;
  read_map_text(sheet, map_read_budget(static_cast<long>(bytes.size())), [&]() -> int {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : -1;
  });

  const auto& s = look.settings.bytes;
  // The machine's colours, palette entry 0 as the settings make it.
  const Machine defaults;
  std::array<PaletteEntry, 8> palette{};
  for (int i = 1; i < 8; ++i) palette[static_cast<size_t>(i)] = defaults.graphics.palette[static_cast<size_t>(i)];
  palette[0] = {s[SettingsBlock::kBackGreen], s[SettingsBlock::kBackRed],
                s[SettingsBlock::kBackBlue]};
  const int height_px = kSheetLines * kCellHeightPx;
  std::array<std::vector<uint8_t>, 3> planes;
  for (auto& p : planes) p.assign(static_cast<size_t>(height_px) * kPageRowBytes, 0);
  // No plane, no lines: the machine writes none either.
  if (const int p = plane_index(look.settings.rule_plane()); look.ruled_lines && p >= 0)
    draw_page_grid(planes[static_cast<size_t>(p)], height_px);

  Compositor compositor;
  if (font_notice) *font_notice = compositor.font().missing_notice();
  return compositor.compose_text_page(sheet.edit_data.data(), sheet.attr_data.data(), kSheetLines,
                                      planes, palette);
}

}  // namespace pk

// The help pages as data: one table indexed by ToolMode, each page a title
// and the lines of text it carries, and the one printer that lays a page
// out in the frame every page shares.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pk {

inline constexpr int kHelpPageCount = 14;
inline constexpr int kHelpLineCells = 78;
inline constexpr int kHelpPageLines = 15;

struct HelpLine {
  uint8_t line;           // 4..14 of the page
  std::string_view text;  // UTF-8; full-width spaces fill the rest
  uint8_t fill_cells = kHelpLineCells;
};

struct HelpPage {
  std::string_view title;
  std::span<const HelpLine> lines;
  uint8_t indent = 0;  // half-width spaces before every line
};

// The page of a ToolMode; modes past the table show the notice page.
const HelpPage& help_page(int page);

// The page as the viewer prints it from row 2, column 0: 15 lines of
// Shift_JIS, each ended by CR LF, so the window's last two columns (and
// whatever a short line leaves uncovered) go on showing the sheet.
std::string help_page_text(int page);

// Paging: after the last page comes the first; the lock page's second copy
// (page 3) is passed over both ways.
int next_help_page(int page);
int previous_help_page(int page);

}  // namespace pk

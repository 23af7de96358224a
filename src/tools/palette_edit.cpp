// The palette character editors: opened by a right click on the サブメニュー
// item, they replace a palette entry by a character typed at its slot. The
// kind box hands over to the other palette's editor; a left click on the
// サブメニュー item puts both palettes back to their defaults.
#include "tools/palette_edit.h"

#include <algorithm>
#include <string>

#include "core/close_request.h"
#include "core/console_text.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/screen_frame.h"
#include "core/screen_layout.h"
#include "core/settings.h"
#include "core/tool_table.h"
#include "core/waits.h"
#include "platform/sjis.h"
#include "tools/palette.h"
#include "tools/palette_box.h"

namespace pk {
namespace {

// The サブメニュー label and the box line after it: a right click opens the
// editor here, a left click inside it resets the palettes.
constexpr ScreenArea kSubMenuLabel{kMenuLowerRow, 42, 54};

void open_editor(Editor& ed, PaletteKind kind) {
  show_menu_label(ed, MenuItem::SubMenu, true);
  draw_palette_box(ed, kind);
  if (kind == PaletteKind::Half) print_at(ed, kHintRow, 12, "\x1b[0mユーザーパーツ機能\x1b[0m");
}

// A line typed at the entry's slot; the console echoes it there, within
// the palette row, so a long line at the last entries cannot wrap onto the
// menu box.
std::string read_at_slot(Editor& ed, int entry) {
  const int col = 12 + 4 * entry;
  ed.pc.move_cursor(kPromptRow, col);
  show_text_cursor(ed);
  ed.pc.flush_type_ahead();
  std::string line = ed.pc.read_line(kLineInputMaxBytes, kScreenCols - col);
  hide_text_cursor(ed);
  return line;
}

void edit_half_entry(Editor& ed, int entry) {
  const std::string line = read_at_slot(ed, entry);
  if (line.empty()) return;
  // Only a single-byte character fits a half-width entry; the lead byte of
  // a double-byte one is refused.
  const auto b = static_cast<uint8_t>(line[0]);
  if (is_sjis_single(b)) ed.settings.bytes[SettingsBlock::kHalfPalette + entry] = b;
}

void edit_full_entry(Editor& ed, int entry) {
  for (;;) {
    const std::string line = read_at_slot(ed, entry);
    if (line.empty()) return;
    const auto b = static_cast<uint8_t>(line[0]);
    // A single-byte character is refused and the same entry asked for again;
    // a lead byte needs the byte after it.
    if (is_sjis_single(b) || line.size() < 2) continue;
    const int at = SettingsBlock::kFullPalette + 2 * entry;
    ed.settings.bytes[at] = b;
    ed.settings.bytes[at + 1] = static_cast<uint8_t>(line[1]);
    return;
  }
}

void reset_palettes(Editor& ed) {
  const auto& defaults = default_settings().bytes;
  std::copy_n(defaults.begin(), SettingsBlock::kPaletteBytes, ed.settings.bytes.begin());
}

enum class Ended { Right, KindBox };

Ended run_editor(Editor& ed, PaletteKind kind) {
  for (;;) {
    ed.pc.pause_short();
    poll_mouse(ed);
    if (ed.mouse.right || close_requested(ed)) return Ended::Right;
    if (!ed.mouse.left) continue;
    const CellPos at = ed.mouse.cell;
    if (at.row == kMenuLowerRow) {
      if (!kSubMenuLabel.contains(at)) continue;
      reset_palettes(ed);
      open_editor(ed, kind);
      wait_release(ed);
      continue;
    }
    if (kKindBoxArea.contains(at)) return Ended::KindBox;
    if (at.row == kPromptRow) {
      const int entry = entry_at_col(at.col);
      if (entry == kNoEntry) continue;
      // The click is let go before the keyboard is asked.
      wait_release(ed);
      if (kind == PaletteKind::Half) {
        edit_half_entry(ed, entry);
      } else {
        edit_full_entry(ed, entry);
      }
      draw_palette_box(ed, kind);  // also takes the echoed text away
      continue;
    }
    if (at.row == kHintRow && kind == PaletteKind::Half) {
      open_user_parts_menu(ed, half_palette_box());
      wait_release(ed);
    }
  }
}

void edit_palette(Editor& ed, PaletteKind kind) {
  PaletteState& p = ed.palette;
  // Only the サブメニュー item opens an editor, unless the other editor has
  // just handed over through its kind box.
  if (!p.switch_flag && !kSubMenuLabel.contains(ed.mouse.cell)) return;
  p.switch_flag = 0;
  open_editor(ed, kind);
  // The click that opened the editor is let go first: the right one would
  // end it at once, the kind box's would switch straight back.
  wait_release(ed);

  const Ended ended = run_editor(ed, kind);

  remove_palette_box(ed);
  show_menu_label(ed, MenuItem::SubMenu, false);
  if (kind == PaletteKind::Half) blank_at(ed, kHintRow, 0, 77);
  if (ended == Ended::KindBox) {
    p.switch_flag = 1;
    p.kind = other_kind(kind);
    return;
  }
  // Held on, the right click would open the editor again from the main loop.
  wait_release(ed);
}

}  // namespace

void edit_palette_half(Editor& ed) { edit_palette(ed, PaletteKind::Half); }
void edit_palette_full(Editor& ed) { edit_palette(ed, PaletteKind::Full); }

void run_palette_editors(Editor& ed) {
  // The switch flag makes the next editor open without the position test;
  // each editor clears it as it opens.
  do {
    if (ed.palette.kind == PaletteKind::Half) {
      edit_palette_half(ed);
    } else {
      edit_palette_full(ed);
    }
  } while (ed.palette.switch_flag);
}

}  // namespace pk

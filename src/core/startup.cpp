#include "core/startup.h"

#include <algorithm>

#include "core/console_text.h"
#include "core/editor.h"
#include "core/screen_frame.h"

namespace pk {
namespace {

// The arrow pointer for the NEC driver: 16 rows of the shape, then the
// second half of the pattern, 64 bytes in all, high byte of each word first.
constexpr uint16_t kArrowWords[] = {0x8000, 0xC000, 0xE000, 0xF000, 0xF800, 0xFC00,
                                    0xFE00, 0xFF00, 0xFF80, 0xFFC0, 0xFC00, 0xFC00,
                                    0xCE00, 0x8E00, 0x0700, 0x0700, 0x0380, 0x0380};

std::array<uint8_t, 64> arrow_pattern() {
  std::array<uint8_t, 64> p{};
  int i = 0;
  for (uint16_t w : kArrowWords) {
    p[i++] = static_cast<uint8_t>(w >> 8);
    p[i++] = static_cast<uint8_t>(w & 0xFF);
  }
  return p;
}

// The directory prefix of the program's path, up to its last backslash; a
// prefix longer than 38 characters falls back to the drive's root.
std::string program_prefix(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  if (prefix.size() > 38) prefix = path.substr(0, 3);
  return prefix;
}

void start_up(Editor& ed) {
  Machine& pc = ed.pc;
  pc.flush_type_ahead();
  const uint8_t keys = pc.key_sense(kKeyShift.group);
  ed.startup.shift_held = keys & (1u << kKeyShift.bit) ? 0xFF : 0;
  ed.startup.grph_held = keys & (1u << kKeyGrph.bit) ? 0xFF : 0;
  ed.startup.ctrl_held = keys & (1u << kKeyCtrl.bit) ? 0xFF : 0;

  print(ed, "\x1b[>5h\x1b[>1h\x1b[2J");
  int buttons = 0;
  if (!pc.mouse_reset(&buttons)) {
    print(ed, "マウスが使用出来ません！！！\r\n");
    pc.dos_exit(0);
  }
  ed.mouse.driver_kind = ed.startup.ctrl_held ? 2 : buttons;
  if (ed.mouse.driver_kind == 0 && !ed.startup.shift_held) pc.set_pointer_shape(arrow_pattern());

  ed.sheet.top_line = 1;
  take_snapshot(ed);
  draw_screen_frame(ed);
  refresh_edit_window(ed);

  ed.startup.palette_flag = pc.palette_usable() ? 0 : 1;

  const std::string& path = pc.program().program_path;
  ed.startup.program_drive = path.size() >= 2 && path[1] == ':' ? (path[0] & 0xDF) - 0x40 : 0;
  const std::string prefix = program_prefix(path);
  ed.startup.info_path = prefix + "plotkit.usr";
  ed.startup.parts_path = prefix + "plotkit.prt";
  ed.startup.temp_path = prefix + "plotkit.tmp";

  redraw_background(ed);
  pc.mouse_show();
}

}  // namespace

void take_snapshot(Editor& ed) {
  std::copy_n(ed.sheet.edit_data.begin(), kSheetCells, ed.startup.snapshot.begin());
}

void detect_edits(Editor& ed) {
  ed.startup.edited =
      std::equal(ed.startup.snapshot.begin(), ed.startup.snapshot.end(), ed.sheet.edit_data.begin())
          ? 0
          : 0xFF;
}

void exit_sequence(Editor& ed) {
  Machine& pc = ed.pc;
  blank_at(ed, 24, 0, 77);
  detect_edits(ed);

  print(ed, "\x1b[2J");
  pc.mouse_hide();
  print(ed, "\x1b[>5l");
  pc.pause_long();
  print(ed, "\x1b[>1l");
  print(ed, "\r\n          Good by ! Enjoy your life.\r\n");

  pc.graphics_hide();
  pc.graphics_mode_640x400();
  for (int y = 0; y < 16; ++y)
    for (int b = 70; b < 80; ++b)
      for (uint16_t seg : {kPlaneBlue, kPlaneRed, kPlaneGreen}) pc.plane_write(seg, y * 80 + b, 0);
  pc.graphics_show();
  clear_background(ed);
  pc.dos_exit(0);
}

int run_plotkit(Editor& ed) {
  try {
    start_up(ed);
    main_loop(ed);
  } catch (const ProgramExit& e) {
    return e.code;
  }
}

}  // namespace pk

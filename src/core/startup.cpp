// Start-up: the keys held down, the mouse driver, the screen, the support
// files, the settings and the file named on the command line, in that
// order; then the main loop.
#include "core/startup.h"

#include <string_view>

#include "core/console_text.h"
#include "core/editor.h"
#include "core/info_file.h"
#include "core/main_loop.h"
#include "core/screen_frame.h"
#include "core/sheet.h"
#include "core/tool_table.h"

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

// Without a mouse the editor cannot be used: two pages on installing a
// driver, a key between them. They stay on the screen after the end.
constexpr std::string_view kNoMousePage1 =
    "\r\n"
    "                          \x1b[5;41mマウスが使用出来ません！！！\x1b[0m\r\n"
    "\r\n"
    "　　申し訳ございません！　『ぷろっときっと』はマウスドライバを\r\n"
    "　　内蔵しておりません．従いましてマウスドライバを登録して頂かないと動作させ\r\n"
    "　　る事は出来ません．\r\n"
    "\r\n"
    "　　ＭＳ－ＤＯＳに付属のＮＥＣ製マウスドライバとマイクロソフト社から提供され\r\n"
    "　　ていますマウスドライバの両者に対応しておりますので，どちらでも結構ですか\r\n"
    "　　ら登録して下さいマセ！\r\n"
    "\r\n"
    "　　●ＮＥＣ製マウスドライバ　MOUSE.SYS の登録方法\r\n"
    "\r\n"
    "　　　起動ドライブのルートに MOUSE.SYS をコピーして下さい．そしてルートに在り\r\n"
    "　　　ます CONFIG.SYS に DEVICE = X:\\MOUSE.SYS の１行を追加します．\r\n"
    "                                  ~(起動ドライブ番号)\r\n"
    "\r\n"
    "　　　リセットによる再起動の必要があります．\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    "                            何かキーを押して下さい！\r\n"
    "\r\n"
    "\r\n";

constexpr std::string_view kNoMousePage2 =
    "\x1b[2J"
    "\r\n"
    "　　●マイクロソフト・マウスドライバ MOUSE.COM の登録方法\r\n"
    "\r\n"
    "　　　コマンドラインから実行すれば登録出来ます．リセットによる再起動の必要は\r\n"
    "　　　ありません．\r\n"
    "\r\n"
    "\r\n"
    "　　※フリーソフトウエアにも多数のマウスドライバが登録されており，そのほとん\r\n"
    "　　　どがマイクロソフト仕様に準拠しています．これらのマウスドライバでも使用\r\n"
    "　　　可能です．登録方法などの詳細はそれぞれのマウスドライバに添付されていま\r\n"
    "　　　すドキュメントを参照して下さい．\r\n"
    "\r\n";

[[noreturn]] void end_without_mouse(Editor& ed) {
  print(ed, kNoMousePage1);
  ed.pc.wait_key();
  print(ed, kNoMousePage2);
  // The palette test has not run: the palette counts as usable.
  ed.startup.palette_flag = 0;
  give_screen_back(ed, /*clear_text=*/false);
  ed.pc.dos_exit(0);
}

// The directory prefix of the program's path, up to its last backslash; a
// prefix longer than 38 characters falls back to the drive's root.
std::string program_prefix(const std::string& path) {
  const size_t slash = path.find_last_of('\\');
  std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  if (prefix.size() > 38) prefix = path.substr(0, 3);
  return prefix;
}

void find_support_files(Editor& ed) {
  StartupState& s = ed.startup;
  const std::string& path = ed.pc.program().program_path;
  s.program_drive = path.size() >= 2 && path[1] == ':' ? (path[0] & 0xDF) - 0x40 : 0;
  const std::string prefix = program_prefix(path);
  s.info_path = prefix + "plotkit.usr";
  s.parts_path = prefix + "plotkit.prt";
}

// One word of the command, character by character: "/M" or "/m" inverts
// the palette flag, any "/x" is a switch that does nothing else; a switch
// drops the name gathered so far, and so does a space where spaces part
// the words.
void walk_command_word(Editor& ed, const std::string& word, bool spaces_part_words,
                       std::string* name) {
  for (size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (c == '/') {
      if (i + 1 < word.size()) {
        ++i;
        if (word[i] == 'M' || word[i] == 'm') ed.startup.palette_flag ^= 1;
      }
      name->clear();
    } else if (c == ' ' && spaces_part_words) {
      name->clear();
    } else {
      *name += c;
    }
  }
}

// So the last word is the name, unless a switch or a space follows it. The
// host's arguments are words as a whole: a launcher's path with spaces in
// it names one map.
void walk_command_tail(Editor& ed, std::string* name) {
  const ProgramContext& program = ed.pc.program();
  name->clear();
  if (program.words.empty()) {
    walk_command_word(ed, program.command_tail, true, name);
    return;
  }
  for (const std::string& word : program.words) {
    name->clear();
    walk_command_word(ed, word, false, name);
  }
}

void start_up(Editor& ed) {
  Machine& pc = ed.pc;
  StartupState& s = ed.startup;
  // The snapshot lives in the editor's own record, so there is no block
  // to ask for and nothing that can fail here.

  pc.flush_type_ahead();
  const uint8_t keys = pc.key_sense(kKeyShift.group);
  s.shift_held = keys & (1u << kKeyShift.bit) ? 0xFF : 0;
  s.grph_held = keys & (1u << kKeyGrph.bit) ? 0xFF : 0;
  s.ctrl_held = keys & (1u << kKeyCtrl.bit) ? 0xFF : 0;

  print(ed,
        "\x1b[>5h"   // text cursor off
        "\x1b[>1h"   // function-key line off: row 24 is ours
        "\x1b[2J");  // clear the screen

  int buttons = 0;
  if (!pc.mouse_reset(&buttons)) end_without_mouse(ed);
  // CTRL held asks for the Microsoft-style reading of the buttons.
  ed.mouse.driver_buttons = s.ctrl_held ? 2 : buttons;
  if (ed.mouse.driver_buttons == 0 && !s.shift_held) pc.set_pointer_shape(arrow_pattern());

  ed.sheet.top_line = 1;
  take_snapshot(ed);
  // The critical-error handler has no counterpart here: every file service
  // returns its error word itself.
  draw_screen_frame(ed);
  refresh_edit_window(ed);

  s.palette_flag = pc.palette_usable() ? 0 : 1;
  find_support_files(ed);
  read_info_file(ed);

  std::string name;
  walk_command_tail(ed, &name);
  if (!name.empty()) {
    ed.files.current_name = name;
    load_start_file(ed);
  }

  background_on(ed);
  pc.mouse_show();
}

}  // namespace

int run_plotkit(Editor& ed) {
  try {
    start_up(ed);
    main_loop(ed);
  } catch (const ProgramExit& e) {
    return e.code;
  }
}

}  // namespace pk

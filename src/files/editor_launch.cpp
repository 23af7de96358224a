// The external editor: the current map handed to the user's text editor
// through the command interpreter, or a plain shell when there is no map
// or the user declines; the screen is given to the interpreter and taken
// back after it, and the map may be loaded again.
#include "files/editor_launch.h"

#include <algorithm>
#include <string>

#include "core/close_request.h"
#include "core/console_text.h"
#include "core/editor.h"
#include "core/screen_frame.h"
#include "core/screen_layout.h"
#include "core/sheet.h"
#include "core/tool_table.h"
#include "core/waits.h"
#include "files/file_prompts.h"
#include "files/text_file.h"

namespace pk {
namespace {

constexpr int kQuestionCol = 4;
constexpr int kNameEchoCol = 40;

// The editor to run: the one kept in the settings, else one typed earlier
// in this run that the settings could not hold, else asked for now. A
// typed name of up to 12 bytes is kept in the settings; a longer one only
// for this run, since the settings would cut it into another command.
std::string editor_name(Editor& ed) {
  SettingsBlock& s = ed.settings;
  const int stored =
      std::min<int>(s.bytes[SettingsBlock::kEditorLength], SettingsBlock::kEditorMax);
  if (stored > 0)
    return std::string(s.bytes.begin() + SettingsBlock::kEditor,
                       s.bytes.begin() + SettingsBlock::kEditor + stored);
  if (!ed.files.editor_this_run.empty()) return ed.files.editor_this_run;
  print_at(ed, kPromptRow, kQuestionCol,
           "起動するエディタ名を入力して下さい．　　　　　　　　　　　　　　　　  ");
  ed.pc.move_cursor(kPromptRow, kNameEchoCol);
  show_text_cursor(ed);
  const std::string typed = ed.pc.read_line(kLineInputMaxBytes);
  hide_text_cursor(ed);
  if (typed.size() <= static_cast<size_t>(SettingsBlock::kEditorMax)) {
    s.bytes[SettingsBlock::kEditorLength] = static_cast<uint8_t>(typed.size());
    std::copy(typed.begin(), typed.end(), s.bytes.begin() + SettingsBlock::kEditor);
  } else {
    ed.files.editor_this_run = typed;
  }
  return typed;
}

// The screen as the command interpreter expects it: text cleared, the
// cursor and the function-key line on, no pointer, no logo, no background.
void hand_screen_over(Editor& ed) {
  print(ed, "\x1b[2J");
  ed.pc.mouse_hide();
  print(ed, "\x1b[>5l");  // text cursor on
  print(ed, "\x1b[>1l");  // function-key line on
  remove_logo(ed);
  background_off(ed);
}

void take_screen_back(Editor& ed) {
  print(ed, "\x1b[>5h");  // text cursor off
  print(ed, "\x1b[>1h");  // function-key line off
  print(ed, "\x1b[2J");
  draw_screen_frame(ed);
}

}  // namespace

void launch_editor(Editor& ed) {
  const DispatchState caller = ed.dispatch;
  FileState& f = ed.files;
  // The right click on 終　了 is let go first: while the interpreter has the
  // terminal its release would never arrive.
  wait_release(ed);
  if (!ed.pc.can_run_programs()) {
    // Where nothing can be run (a web page) the launch says so and leaves
    // the screen and the sheet as they were.
    print_at(ed, kPromptRow, kQuestionCol,
             "外部エディタはここでは起動出来ません．　　マウスをクリックして下さい  ");
    wait_click(ed);
    blank_row(ed, kPromptRow);
    ed.dispatch = caller;
    return;
  }
  ProgramRequest request;
  if (!f.current_name.empty()) {
    print_at(ed, kPromptRow, kQuestionCol,
             "エディタを起動しますか？　　　Ｙｅｓ：左クリック　Ｎｏ：右クリック    ");
    if (wait_click(ed) == Answer::Left) {
      const std::string name = editor_name(ed);
      if (!name.empty()) request = {name, f.current_name};
    }
  }
  // A close request while the question was asked runs nothing: the right
  // button's plain shell would hold the end up.
  const bool run = !close_requested(ed);
  if (run) {
    hand_screen_over(ed);
    // What the interpreter reports is not looked at: a shell that cannot be
    // started leaves the editor as it was.
    ed.pc.run_program(request);
    take_screen_back(ed);
  }
  if (run && !f.current_name.empty()) {
    print_at(ed, kPromptRow, kQuestionCol,
             "ファイルを再ロードしますか？　Ｙｅｓ：左クリック　Ｎｏ：右クリック    ");
    if (wait_click(ed) == Answer::Left) {
      // The load's messages start right of the question: it goes first.
      blank_row(ed, kPromptRow);
      load_text_file(ed, LoadSource::Reload);
    }
  }
  blank_row(ed, kPromptRow);
  refresh_edit_window(ed);
  background_on(ed);
  ed.pc.mouse_show();
  ed.dispatch = caller;
}

}  // namespace pk

// The save: offer the known name or ask for one, test the free space where
// the file goes and the sheet, then write the map file through the file
// services' one safe writer, so a save that fails part way leaves the old
// file as it was (or, where it had to be written in place, says where the
// copy of the old map is).
#include <cctype>
#include <string>

#include "core/console_text.h"
#include "core/editor.h"
#include "core/screen_frame.h"
#include "core/startup.h"
#include "core/waits.h"
#include "files/data_directory.h"
#include "files/disk_error.h"
#include "files/file_prompts.h"
#include "files/map_format.h"
#include "files/text_file.h"
#include "platform/dos_files.h"
#include "platform/host_names.h"
#include "platform/sjis.h"

namespace pk {
namespace {

constexpr uint64_t kMinFreeBytes = 5120;  // more than the largest map file

enum class SaveStep { Again, Done };

// The free space of the file system the file will live on; a drive or
// directory that cannot be asked counts as having no room.
bool enough_free_space(Editor& ed, const std::string& target) {
  uint64_t free_bytes = 0;
  ed.files.disk_error = 0;
  if (const int e = ed.pc.dos().free_space_at(target, &free_bytes)) {
    ed.files.disk_error = e;
    return false;
  }
  return free_bytes >= kMinFreeBytes;
}

// Where the old map is, on the hint row, while the failure is shown: the
// save had to write the file in place, broke off, and could not put the
// old content back.
void show_path_hint(Editor& ed, std::string_view label, const std::string& host_path) {
  const int label_cells = static_cast<int>(sjis(label).size());
  const auto shown = utf8_name_to_sjis(host_path);
  blank_row(ed, kHintRow);
  print_at(ed, kHintRow, kHintCol, label);
  ed.pc.print_text(name_to_show(shown ? *shown : sjis("（名前を表示できません）"),
                                kScreenCols - 1 - kHintCol - label_cells));
}

// Steps from the free-space test to the end of one attempt.
SaveStep write_target(Editor& ed, const std::string& target) {
  if (!enough_free_space(ed, target)) {
    blank_row(ed, kPromptRow);
    show_message_and_wait(ed, kMsgNoFreeSpace);
    return SaveStep::Again;
  }
  // A blank sheet is never written, so it cannot empty an existing file.
  if (sheet_is_blank(ed.sheet)) {
    blank_row(ed, kPromptRow);
    show_message_and_wait(ed, "未編集の為，保存しません．        マウスをクリックして下さい");
    return SaveStep::Done;
  }
  SaveReport report;
  ed.files.disk_error = 0;
  if (const int e = ed.pc.dos().save_file(target, map_file_bytes(ed.sheet), &report)) {
    ed.files.disk_error = e;
    blank_row(ed, kPromptRow);
    // A write that breaks off is no fault of the name or the drive, unless
    // the disk filled up.
    const bool table = report.before_writing || e == kDosDiskFull;
    std::string_view message = table ? disk_error_message(e, DiskCommand::Save) : kMsgAccessError;
    bool hint = true;
    if (!report.kept_copy.empty()) {
      show_path_hint(ed, "元の内容の控え：", report.kept_copy);
    } else if (report.backup_disk_full) {
      // The map's own drive may have room: say which one has none.
      message = kMsgBackupNoSpace;
      show_path_hint(ed, "控えの置き場：", ed.pc.dos().backup_directory());
    } else {
      hint = false;
    }
    show_message_and_wait(ed, message);
    if (hint) blank_row(ed, kHintRow);
    return SaveStep::Again;
  }
  ed.files.name_known = 1;
  blank_row(ed, kPromptRow);
  print_at(ed, kPromptRow, kPromptCol,
           "保存終了　                        マウスをクリックして下さい");
  take_snapshot(ed);
  wait_click(ed);
  return SaveStep::Done;
}

}  // namespace

void save_text_file(Editor& ed) {
  FileState& f = ed.files;
  f.save_cancelled = 0;
  for (;;) {
    f.disk_error = 0;
    show_menu_label(ed, MenuItem::Save, true);
    ed.dispatch.menu_item = MenuItem::None;
    bool ask_name = true;
    if (f.name_known == 1) {
      constexpr int kOfferCells = 15;  // "保存ファイル名 "
      print_at(ed, kPromptRow, kPromptCol, "保存ファイル名 ");
      // A long name would run on into the menu box: only its end is shown.
      ed.pc.print_text(name_to_show(f.current_name, kScreenCols - kPromptCol - kOfferCells));
      print_at(ed, kHintRow, kHintCol, "Ｏｋ：左クリック 　変更：右クリック");
      if (wait_answer(ed) == Answer::Right) {
        blank_row(ed, kPromptRow);
      } else {
        ask_name = false;
      }
      blank_row(ed, kHintRow);
    }
    if (ask_name) {
      print_at(ed, kPromptRow, kPromptCol, kMsgEnterName);
      print(ed, kFortyBlanks);
      print_at(ed, kHintRow, kHintCol, kHintCancel);
      const std::string typed = read_name_line(ed, true);
      if (typed.empty()) {
        f.save_cancelled = 0xFF;
        break;
      }
      f.current_name = with_data_directory(ed, typed);
    }
    if (write_target(ed, f.current_name) == SaveStep::Done) break;
  }
  clear_prompt_line(ed);
  show_menu_label(ed, MenuItem::Save, false);
}

}  // namespace pk

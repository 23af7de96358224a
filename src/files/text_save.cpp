// The save: offer the known name or ask for one, test the drive's free space
// and the sheet, then write the map file. The file is written under a
// temporary name beside the target, flushed and renamed over it, so a save
// that fails part way leaves the old file as it was.
#include <cctype>
#include <string>

#include "core/console_text.h"
#include "core/editor.h"
#include "core/startup.h"
#include "core/waits.h"
#include "files/data_directory.h"
#include "files/disk_error.h"
#include "files/file_prompts.h"
#include "files/map_format.h"
#include "files/text_file.h"

namespace pk {
namespace {

constexpr uint64_t kMinFreeBytes = 5120;  // more than the largest map file
constexpr int kSaveLabelCol = 64;

enum class SaveStep { Again, Done };

// The drive a name lives on: its letter when it starts with "X:", else the
// current drive (0). Anything else before the colon names no drive at all.
int drive_of(const std::string& name) {
  if (name.size() < 2 || name[1] != ':') return 0;
  const unsigned char c = static_cast<unsigned char>(name[0]);
  if (!std::isalpha(c)) return -1;
  return std::toupper(c) - 'A' + 1;
}

bool enough_free_space(Editor& ed, const std::string& target) {
  const int drive = drive_of(target);
  if (drive < 0) return false;
  uint64_t free_bytes = 0;
  ed.files.disk_error = 0;
  const int e = ed.pc.dos().free_space(drive, &free_bytes);
  // A drive that cannot be asked counts as having no room.
  if (e) {
    ed.files.disk_error = e;
    return false;
  }
  return free_bytes >= kMinFreeBytes;
}

struct WriteResult {
  int error = 0;
  bool at_create = false;  // failed before any byte was written
};

WriteResult write_map_file(Editor& ed, const std::string& target) {
  DosFiles& dos = ed.pc.dos();
  const std::string temp = target + ".$$$";
  FileState& f = ed.files;
  f.disk_error = 0;
  int handle = -1;
  if (int e = dos.create(temp, &handle)) {
    f.disk_error = e;
    return {e, true};
  }
  auto fail = [&](int e, bool open) {
    if (open) dos.close(handle);
    dos.remove(temp);
    f.disk_error = e ? e : kCriticalGeneral;
    return WriteResult{f.disk_error, false};
  };
  const int last = last_saved_line(ed.sheet);
  for (int line = 1; line <= last; ++line) {
    const auto bytes = map_line_bytes(ed.sheet, line);
    int wrote = 0;
    const int e = dos.write(handle, bytes.data(), kMapLineBytes, &wrote);
    if (e || wrote != kMapLineBytes) return fail(e, true);
  }
  int wrote = 0;
  const int e = dos.write(handle, &kMapEndMark, 1, &wrote);
  if (e || wrote != 1) return fail(e, true);
  if (int ec = dos.commit(handle)) return fail(ec, true);
  if (int ec = dos.close(handle)) return fail(ec, false);
  if (int ec = dos.rename(temp, target)) return fail(ec, false);
  return {};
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
  const WriteResult r = write_map_file(ed, target);
  if (r.error) {
    blank_row(ed, kPromptRow);
    // A write that breaks off is no fault of the name or the drive.
    show_message_and_wait(
        ed, r.at_create ? disk_error_message(r.error, DiskCommand::Save) : kMsgAccessError);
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
    print_at(ed, 22, kSaveLabelCol, "\x1b[7mセーブ\x1b[0m");
    ed.dispatch.menu_item = MenuItem::None;
    bool ask_name = true;
    if (f.name_known == 1) {
      print_at(ed, kPromptRow, kPromptCol, "保存ファイル名 ");
      ed.pc.print_text(f.current_name);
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
      f.current_name = data_directory(ed) + typed;
    }
    if (write_target(ed, f.current_name) == SaveStep::Done) break;
  }
  clear_prompt_line(ed);
  print_at(ed, 22, kSaveLabelCol, "\x1b[0mセーブ");
}

}  // namespace pk

// The load: ask before discarding edits, take the name (typed, from the
// command line or the current file), let the filer resolve a '*', open the
// file, empty the sheet and read the file onto it.
#include <string>

#include "core/console_text.h"
#include "core/editor.h"
#include "core/erase_all.h"
#include "core/screen_frame.h"
#include "core/startup.h"
#include "core/tool_scope.h"
#include "core/waits.h"
#include "files/data_directory.h"
#include "files/disk_error.h"
#include "files/file_prompts.h"
#include "files/filer.h"
#include "files/map_format.h"
#include "files/text_file.h"
#include "platform/dos_files.h"
#include "platform/sjis.h"

namespace pk {
namespace {

constexpr int kReadChunkBytes = 512;

// The bytes of an open file, read a block at a time. A read that fails
// ends the bytes there and keeps its error word.
class FileBytes {
 public:
  FileBytes(DosFiles& dos, int handle) : dos_(dos), handle_(handle) {}
  int next() {
    if (pos_ == got_) {
      if (failed_) return -1;
      pos_ = got_ = 0;
      error_ = dos_.read(handle_, buf_, kReadChunkBytes, &got_);
      if (error_ != 0 || got_ <= 0) {
        failed_ = true;
        got_ = 0;
        return -1;
      }
    }
    return buf_[pos_++];
  }
  int error() const { return error_; }

 private:
  DosFiles& dos_;
  int handle_;
  uint8_t buf_[kReadChunkBytes];
  int pos_ = 0, got_ = 0;
  int error_ = 0;
  bool failed_ = false;
};

// The budget of the load: the file's size, found by seeking to its end.
// A file whose size cannot be learned is read as far as a full sheet.
long file_budget(DosFiles& dos, int handle) {
  long size = 0;
  if (dos.seek(handle, 0, 2, &size) != 0) size = kMapHugeFileBudget;
  if (dos.seek(handle, 0, 0, nullptr) != 0) return 0;
  return map_read_budget(size);
}

// The name-entry prompt; false when the user ends it with Return alone.
bool ask_load_name(Editor& ed) {
  ed.files.disk_error = 0;
  show_menu_label(ed, MenuItem::Load, true);
  print_at(ed, kHintRow, kHintCol, kHintCancel);
  print_at(ed, kPromptRow, kPromptCol, kMsgEnterName);
  print(ed, kFortyBlanks);
  const std::string typed = read_name_line(ed, true);
  if (typed.empty()) return false;
  ed.files.current_name = with_data_directory(ed, typed);
  return true;
}

// The bytes of a name up to and including the last ':', '\' or '/' (a
// directory on the host as well) before its first '*', read by whole
// characters: the trail byte of a double-byte character may be 0x5C and is
// no separator.
int filer_prefix_bytes(const std::string& name) {
  int prefix = 0;
  for (size_t i = 0; i < name.size() && name[i] != '*';) {
    if (is_sjis_lead(static_cast<uint8_t>(name[i]))) {
      i += 2;
      continue;
    }
    if (name[i] == ':' || name[i] == '\\' || name[i] == '/') prefix = static_cast<int>(i + 1);
    i += 1;
  }
  return prefix;
}

// Reads the file onto the sheet; the error word of a read that failed, else 0.
// A file only partly read is not taken as loaded: the next save would
// offer its name and write the part over the whole, so the part stays on
// the sheet as an edit that the exit asks about.
int read_into_sheet(Editor& ed, int handle) {
  DosFiles& dos = ed.pc.dos();
  const long budget = file_budget(dos, handle);
  FileBytes bytes(dos, handle);
  read_map_text(ed.sheet, budget, [&bytes] { return bytes.next(); });
  dos.close(handle);
  if (bytes.error() != 0) return bytes.error();
  ed.files.name_known = 1;
  take_snapshot(ed);
  return 0;
}

enum class Outcome { Loaded, Ended };

// The name entry, the filer and the open; loops back to the name entry
// where the command does.
Outcome load_file(Editor& ed, LoadSource source) {
  FileState& f = ed.files;
  bool ask = source == LoadSource::Ask;
  if (source == LoadSource::CommandLine) f.current_name = with_data_directory(ed, f.current_name);
  for (;;) {
    if (ask && !ask_load_name(ed)) return Outcome::Ended;
    f.disk_error = 0;
    if (f.current_name.find('*') != std::string::npos) {
      if (run_filer(ed, filer_prefix_bytes(f.current_name)) == kFilerCancelled) {
        ask = true;
        continue;
      }
    }
    f.disk_error = 0;
    int handle = -1;
    if (int e = ed.pc.dos().open(f.current_name, 0, &handle)) {
      f.disk_error = e;
      show_message_and_wait(ed, disk_error_message(e, DiskCommand::Load));
      if (source != LoadSource::Ask) return Outcome::Ended;
      ask = true;
      continue;
    }
    erase_all_cells(ed, false);
    if (int e = read_into_sheet(ed, handle)) {
      f.disk_error = e;
      show_message_and_wait(ed, disk_error_message(e, DiskCommand::Load));
      return Outcome::Ended;
    }
    return Outcome::Loaded;
  }
}

}  // namespace

void load_text_file(Editor& ed, LoadSource source) {
  DispatchState& d = ed.dispatch;
  const ToolScope scope(ed, MenuItem::None);  // the label is up only while a name is asked for
  d.tool_mode = ToolMode::Load;

  detect_edits(ed);
  bool go_on = true;
  if (ed.startup.edited) {
    print_at(ed, kPromptRow, kPromptCol,
             "編集内容が破棄されます．　Ｏｋ：左クリック　Ｎｏ：右クリック");
    go_on = wait_click(ed) == Answer::Left;
  }
  if (go_on && load_file(ed, source) == Outcome::Loaded && source == LoadSource::Ask)
    show_message_and_wait(ed, "読み込み終了　                    マウスをクリックして下さい");

  // Every way out shows the sheet from its first line.
  ed.sheet.top_line = 1;
  refresh_edit_window(ed);
  clear_prompt_line(ed);
  show_menu_label(ed, MenuItem::Load, false);
  d.tool_mode = ToolMode::None;
}

}  // namespace pk

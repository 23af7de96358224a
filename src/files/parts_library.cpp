// The user parts library: a menu over the half-width palette editor with
// three commands on the parts file beside the program. 呼出し shows the
// stored parts in a ring and loads the chosen one into the paste buffer,
// 登録 appends a range of the sheet, 削除 removes the part on show.
//
// The parts file is never appended to or cut in place: every change hands
// the whole new file to the file services' safe writer, which puts it in
// the old one's place only once it is complete (or, where it cannot,
// writes in place behind a copy it puts back on failure), so a full disk
// or a failed write leaves the old file byte for byte. Bytes after the
// last whole record are not carried into the new file, so a part added
// behind them is read where it stands. Each change is made under a lock
// that every editor takes, on the file as it stands then (parts_file.cpp).
#include "files/parts_library.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "core/close_request.h"
#include "core/console_text.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/range_capture.h"
#include "core/screen_frame.h"
#include "core/sheet.h"
#include "core/waits.h"
#include "files/clipboard.h"
#include "files/disk_error.h"
#include "files/parts_file.h"
#include "files/parts_record.h"
#include "platform/dos_files.h"

namespace pk {
namespace {

constexpr int kMessageRow = 24;
constexpr int kMenuRow = 18;
constexpr int kLabelCol = 12;
constexpr int kCallCol = 39, kAddCol = 49, kDeleteCol = 59;

constexpr std::string_view kMsgNoPartsFile =
    "ユーザーパーツファイルが存在しません．　マウスをクリックして下さい";
constexpr std::string_view kMsgNoRoom =
    "処理に必要なディスク容量が足りません．　マウスをクリックして下さい";
constexpr std::string_view kMsgDriveFault =
    "パーツファイルのドライブ異常です．　再試行：左クリック　中断：右クリック";

constexpr int kLockWaits = 100;

// The free space a copy of `size_bytes` needs: whole allocation units and
// one more, as the drive hands them out.
constexpr uint64_t kAllocationUnitBytes = 1024;

// 77 blanks from column 0, so that the console does not scroll; the end
// prompt reaches column 77, whose cells are blanked on the screen itself.
void blank_message_row(Editor& ed) {
  blank_at(ed, kMessageRow, 0, 77);
  for (int col = 77; col < kScreenCols; ++col)
    ed.pc.set_text_code(kMessageRow * kScreenCols + col, kBlankCell);
}

// A message on row 24 that any click ends.
void show_parts_message(Editor& ed, std::string_view utf8) {
  blank_message_row(ed);
  print_at(ed, kMessageRow, kLabelCol, utf8);
  wait_click(ed);
}

uint64_t free_bytes(Editor& ed) {
  uint64_t bytes = 0;
  ed.files.disk_error = 0;
  if (int e = ed.pc.dos().free_space(ed.startup.program_drive, &bytes)) {
    ed.files.disk_error = e;
    return 0;
  }
  return bytes;
}

// While another editor changes the library, this one waits a moment, a
// few seconds at most: each holds the lock only for one write.
LockWait lock_wait(Editor& ed) {
  return [&ed, waits = 0]() mutable {
    if (++waits > kLockWaits) return false;
    ed.pc.pause_short();
    return true;
  };
}

// What the user is told when the parts file could not be written.
std::string_view write_failure_message(int error) {
  return error == kDosDiskFull ? kMsgNoRoom : kMsgAccessError;
}

// The parts file open for reading, closed when this goes.
class PartsReader {
 public:
  explicit PartsReader(Editor& ed) : dos_(ed.pc.dos()) {
    ed.files.disk_error = 0;
    error_ = dos_.open(ed.startup.parts_path, 0, &handle_);
    ed.files.disk_error = error_;
  }
  ~PartsReader() {
    if (!error_) dos_.close(handle_);
  }
  PartsReader(const PartsReader&) = delete;
  PartsReader& operator=(const PartsReader&) = delete;

  bool open() const { return error_ == 0; }
  long size_bytes() {
    long size = 0;
    if (dos_.seek(handle_, 0, 2, &size) != 0) size = 0;
    dos_.seek(handle_, 0, 0, nullptr);
    return size;
  }
  // The next whole record, after the last one the first again; false when
  // the file holds none.
  bool next(PartImage* image, int* number) {
    for (int tries = 0; tries < 2; ++tries) {
      int got = 0;
      if (dos_.read(handle_, image->data(), kPartRecordBytes, &got) == 0 &&
          got == kPartRecordBytes) {
        ++*number;
        return true;
      }
      *number = 0;
      if (dos_.seek(handle_, 0, 0, nullptr) != 0) return false;
    }
    return false;
  }

 private:
  DosFiles& dos_;
  int handle_ = -1;
  int error_ = 0;
};

// The buffer's block on the screen over a blank edit window, top-left cell
// at row 2, column 0; only what falls inside the window is drawn.
void show_part(Editor& ed) {
  const PasteBuffer& pb = ed.paste;
  Machine& pc = ed.pc;
  for (int cell = kWindowFirstRow * kScreenCols; cell < (kWindowLastRow + 1) * kScreenCols; ++cell)
    pc.set_text_code(cell, kBlankCell);
  const int rows = std::min<int>(pb.height, kWindowRows);
  const int cols = std::min<int>(pb.width, kScreenCols);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const long k = static_cast<long>(r) * pb.width + c;
      if (k >= kPasteCells) return;
      pc.set_text_code((kWindowFirstRow + r) * kScreenCols + c, pb.cells[static_cast<size_t>(k)]);
    }
  }
}

enum class Browse { Chosen, Next, Cancelled, Empty };

// One choice while a part is on show: the left button on the choose label
// (columns 12 to 21) or the next label (28 to 35) of row 24, or the right
// button anywhere.
Browse browse_choice(Editor& ed) {
  for (;;) {
    ed.pc.pause_short();
    poll_mouse(ed);
    if (ed.mouse.right || close_requested(ed)) return Browse::Cancelled;
    if (!ed.mouse.left) continue;
    wait_release(ed);
    const CellPos at = ed.mouse.cell;
    if (at.row != kMessageRow) continue;
    if (at.col >= 12 && at.col <= 21) return Browse::Chosen;
    if (at.col >= 28 && at.col <= 35) return Browse::Next;
  }
}

// The label of a running command in reverse video, back to normal when it ends.
class CommandLabel {
 public:
  CommandLabel(Editor& ed, int col, std::string_view label) : ed_(ed), col_(col), label_(label) {
    print_at(ed_, kMenuRow, col_, "\x1b[7m" + label_ + "\x1b[0m");
  }
  ~CommandLabel() {
    print_at(ed_, kMenuRow, col_, "\x1b[0m" + label_ + "\x1b[0m");
    blank_message_row(ed_);
  }
  CommandLabel(const CommandLabel&) = delete;
  CommandLabel& operator=(const CommandLabel&) = delete;

 private:
  Editor& ed_;
  int col_;
  std::string label_;
};

// Makes and removes a probe file in the root of the program's drive (one
// of its own name, never a file of the probe's name); false when the user
// gives up after a failure.
bool check_parts_drive(Editor& ed) {
  const std::string& parts = ed.startup.parts_path;
  std::string probe = "a:\\plotkit.tmp";
  if (parts.size() >= 2 && parts[1] == ':') probe[0] = parts[0];
  DosFiles& dos = ed.pc.dos();
  for (;;) {
    ed.files.disk_error = 0;
    ed.files.disk_error = dos.probe(probe);
    if (ed.files.disk_error == 0) return true;
    print_at(ed, kMessageRow, 4, kMsgDriveFault);
    if (wait_answer(ed) == Answer::Right) {
      wait_release(ed);
      blank_message_row(ed);
      print_at(ed, kMessageRow, kLabelCol, "\x1b[0mユーザーパーツ機能\x1b[0m");
      return false;
    }
    wait_release(ed);
  }
}

// The menu takes the palette box's place over the rule and the menu box.
void draw_parts_menu(Editor& ed, const CoveredBox& palette_box) {
  palette_box.remove(ed);
  blank_message_row(ed);
  print_at(ed, kMenuRow, kLabelCol, "\x1b[7mユーザーパーツ機能\x1b[0m");
  print_at(ed, kMenuRow, kCallCol, "\x1b[0m呼出し\x1b[0m");
  print_at(ed, kMenuRow, kAddCol, "\x1b[0m登録\x1b[0m");
  print_at(ed, kMenuRow, kDeleteCol, "\x1b[0m削除\x1b[0m");
}

// 登録's two corners; false when the start prompt is ended with the right button.
bool choose_range(Editor& ed, CellPos* start, CellPos* end) {
  for (;;) {
    blank_message_row(ed);
    print_at(ed, kMessageRow, kLabelCol, "\x1b[0m始点を選択して下さい．（左クリック）");
    // The click on 登録, or the one that cancelled the end point, is let go
    // first: still held, it would be taken for the start point where the
    // pointer's range holds it, on the window's last row.
    wait_release(ed);
    CellPos s;
    for (;;) {
      ed.pc.pause_short();
      ed.paste.capture_mode = CaptureMode::Move;
      poll_mouse(ed);
      if (ed.mouse.right || close_requested(ed)) return false;
      if (!ed.mouse.left) continue;
      wait_release(ed);
      if (in_edit_window(ed.mouse.cell.row)) {
        s = ed.mouse.cell;
        break;
      }
    }
    print_at(ed, kMessageRow, kLabelCol,
             "終点を選択して下さい．　　　　　　　　　　　（取消し：右クリック）");
    follow_range_highlight(ed, s);
    if (ed.mouse.left) {
      *start = s;
      *end = ed.mouse.cell;
      return true;
    }
  }
}

// Shows the parts of the file one by one, after the last the first again,
// until one is chosen or the browsing cancelled; the buffer and *image then
// hold the part on show and *number its record number. Empty when the file
// holds no whole record.
Browse browse_parts(Editor& ed, PartsReader& file, PartImage* image, int* number) {
  for (;;) {
    if (!file.next(image, number)) return Browse::Empty;
    load_part_image(ed.paste, *image);
    show_part(ed);
    const Browse b = browse_choice(ed);
    if (b != Browse::Next) return b;
  }
}

void run_command(Editor& ed, void (*command)(Editor&)) {
  command(ed);
  // The click that ended the command is not one for the menu.
  wait_release(ed);
}

}  // namespace

void call_user_part(Editor& ed) {
  CommandLabel label(ed, kCallCol, "呼出し");
  print_at(ed, kMessageRow, kLabelCol, "パーツ決定　　　次パーツ");
  {
    PartsReader file(ed);
    const PartImage saved = part_image(ed.paste);
    PartImage shown;
    int number = 0;
    const Browse b = file.open() ? browse_parts(ed, file, &shown, &number) : Browse::Empty;
    if (b == Browse::Empty) show_parts_message(ed, kMsgNoPartsFile);
    if (b == Browse::Chosen) {
      copy_block_to_clipboard(ed);
    } else {
      load_part_image(ed.paste, saved);
    }
  }
  refresh_edit_window(ed);
}

void add_user_part(Editor& ed) {
  CommandLabel label(ed, kAddCol, "登録");
  if (free_bytes(ed) < kPartRecordBytes) {
    show_parts_message(ed, kMsgNoRoom);
    return;
  }
  ed.pc.set_pointer_y_range(32, 271);  // the corners stay in rows 2 to 16
  CellPos s, e;
  if (choose_range(ed, &s, &e)) {
    ed.paste.capture_mode = CaptureMode::Copy;
    capture_range(ed, s, e);
    ed.files.disk_error = PartsFile(ed.pc.dos(), ed.startup.parts_path)
                              .add(part_image(ed.paste), lock_wait(ed));
    if (ed.files.disk_error) show_parts_message(ed, write_failure_message(ed.files.disk_error));
  }
  ed.pc.set_pointer_y_range(0, 399);
}

void delete_user_part(Editor& ed) {
  CommandLabel label(ed, kDeleteCol, "削除");
  print_at(ed, kMessageRow, kLabelCol, "パーツ削除　　　次パーツ");
  PartImage shown;
  int number = 0;
  bool remove = false;
  {
    PartsReader file(ed);
    if (!file.open()) {
      show_parts_message(ed, kMsgNoPartsFile);
      refresh_edit_window(ed);
      return;
    }
    const uint64_t copy_bytes =
        (static_cast<uint64_t>(file.size_bytes()) / kAllocationUnitBytes + 1) *
        kAllocationUnitBytes;
    if (free_bytes(ed) < copy_bytes) {
      show_parts_message(ed, kMsgNoRoom);
      refresh_edit_window(ed);
      return;
    }
    const PartImage saved = part_image(ed.paste);
    const Browse b = browse_parts(ed, file, &shown, &number);
    if (b == Browse::Empty) show_parts_message(ed, kMsgNoPartsFile);
    remove = b == Browse::Chosen;
    load_part_image(ed.paste, saved);
  }
  // The library as it stands now loses the part on show, whatever another
  // editor changed in it while it was shown here.
  if (remove) {
    ed.files.disk_error =
        PartsFile(ed.pc.dos(), ed.startup.parts_path).remove(shown, number, lock_wait(ed));
    if (ed.files.disk_error) show_parts_message(ed, write_failure_message(ed.files.disk_error));
  }
  refresh_edit_window(ed);
}

void user_parts_menu(Editor& ed, const CoveredBox& palette_box) {
  const CellPos at = ed.mouse.cell;
  if (at.col < 12 || at.col > 29) return;
  DispatchState& d = ed.dispatch;
  const ToolMode caller_mode = d.tool_mode;
  d.tool_mode = ToolMode::UserParts;
  if (check_parts_drive(ed)) {
    draw_parts_menu(ed, palette_box);
    for (;;) {
      ed.pc.pause_short();
      poll_mouse(ed);
      if (ed.mouse.right || close_requested(ed)) break;
      if (!ed.mouse.left || ed.mouse.cell.row != kMenuRow) continue;
      const int col = ed.mouse.cell.col;
      if (col >= 39 && col <= 44) run_command(ed, call_user_part);
      if (col >= 49 && col <= 52) run_command(ed, add_user_part);
      if (col >= 59 && col <= 62) run_command(ed, delete_user_part);
    }
    palette_box.restore(ed);
    print_at(ed, kMessageRow, kLabelCol, "\x1b[0mユーザーパーツ機能\x1b[0m");
    // The closing click is the menu's: the palette editor goes on.
    wait_release(ed);
  }
  d.tool_mode = caller_mode;
}

}  // namespace pk

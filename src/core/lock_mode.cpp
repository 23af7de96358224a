#include "core/lock_mode.h"

#include <string>

#include "core/close_request.h"
#include "core/console_text.h"
#include "core/editor.h"
#include "core/mouse_poll.h"
#include "core/screen_layout.h"
#include "core/waits.h"

namespace pk {
namespace {

std::string two_digits(int n) {
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// The request on row 18 and what a right click would do on row 24.
void show_lock_messages(Editor& ed) {
  const LockState& lk = ed.lock;
  switch (lk.mode) {
    case kLockVertical:
      print_at(ed, kPromptRow, kHintCol,
               "固定させたい垂直位置で左クリックして下さい．　　　　　　　　");
      print_at(ed, kHintRow, kHintCol,
               "右クリックで垂直位置を " + two_digits(lk.row) + " に固定させます．      ");
      break;
    case kLockHorizontal:
      print_at(ed, kPromptRow, kHintCol,
               "固定させたい水平位置で左クリックして下さい．　　　　　　　　");
      print_at(ed, kHintRow, kHintCol,
               "右クリックで水平位置を " + two_digits(lk.col) + " に固定させます．      ");
      break;
    default:
      blank_row(ed, kPromptRow);
      print_at(ed, kHintRow, kHintCol, "右クリックでフリーカーソルモードになります．");
      break;
  }
}

void poll(Editor& ed) {
  poll_mouse(ed);
  // The text cursor marks the row or column a click would take.
  if (in_edit_window(ed.mouse.cell.row)) ed.pc.move_cursor(ed.mouse.cell.row, ed.mouse.cell.col);
}

enum class Outcome { NextMode, Done };

// Waits for the click that ends this mode's turn: a right click keeps the
// lock as it was, a left click released in the window takes its position.
Outcome wait_lock_choice(Editor& ed) {
  LockState& lk = ed.lock;
  for (;;) {
    poll(ed);
    if (ed.mouse.right || close_requested(ed)) return Outcome::Done;
    if (!ed.mouse.left) continue;
    do poll(ed);
    while (ed.mouse.left);
    const CellPos at = ed.mouse.cell;
    if (on_lock_box(at)) return Outcome::NextMode;
    if (in_edit_window(at.row) && lk.mode == kLockVertical) {
      lk.row = at.row;
      return Outcome::Done;
    }
    if (in_edit_window(at.row) && lk.mode == kLockHorizontal) {
      lk.col = at.col;
      return Outcome::Done;
    }
  }
}

}  // namespace

std::string_view lock_label(uint8_t mode) {
  switch (mode) {
    case kLockVertical:
      return "\x1b[45m V-Lock \x1b[0m";
    case kLockHorizontal:
      return "\x1b[44m H-Lock \x1b[0m";
    default:
      return "\x1b[46m  Free  \x1b[0m";
  }
}

void select_lock_mode(Editor& ed) {
  // Under its own mode the polls see the true pointer cell and the Help box
  // shows the lock page.
  ed.dispatch.tool_mode = ToolMode::LockSelect;
  wait_release(ed);
  show_text_cursor(ed);
  do {
    ed.lock.mode = static_cast<uint8_t>((ed.lock.mode + 1) % 3);
    print_at(ed, kStatusRow, kLockLabelCol, lock_label(ed.lock.mode));
    show_lock_messages(ed);
    ed.pc.move_cursor(kWindowFirstRow, 0);
  } while (wait_lock_choice(ed) == Outcome::NextMode);

  do {
    poll_mouse(ed);
  } while (ed.mouse.right);
  hide_text_cursor(ed);
  blank_row(ed, kPromptRow);
  blank_row(ed, kHintRow);
  ed.dispatch.tool_mode = ToolMode::None;
}

}  // namespace pk

// The mouse driver: reset, the pointer and its limits, the readings the
// editor polls and the hosts' feeding of them.
#include "platform/machine.h"

#include <algorithm>
#include <utility>

namespace pk {

bool Machine::mouse_reset(int* buttons) {
  service_input(false);
  mouse.was_reset = true;
  if (!mouse.present) return false;
  *buttons = mouse.buttons;
  mouse.pointer_shown = false;
  mouse.y_min_px = 0;
  mouse.y_max_px = kGraphicsHeightPx - 1;
  return true;
}

// The driver keeps the pointer on the screen and inside its vertical range.
void Machine::move_pointer(int x_px, int y_px) {
  mouse.x_px = std::clamp(x_px, 0, kGraphicsWidthPx - 1);
  mouse.y_px = std::clamp(y_px, mouse.y_min_px, mouse.y_max_px);
}

void Machine::mouse_show() {
  mouse.pointer_shown = true;
  ++text.generation;
}
void Machine::mouse_hide() {
  mouse.pointer_shown = false;
  ++text.generation;
}

void Machine::set_pointer_shape(const std::array<uint8_t, 64>& pattern) {
  mouse.pointer_shape = pattern;
  mouse.custom_shape = true;
}

void Machine::set_pointer_y_range(int top_px, int bottom_px) {
  mouse.y_min_px = std::clamp(std::min(top_px, bottom_px), 0, kGraphicsHeightPx - 1);
  mouse.y_max_px = std::clamp(std::max(top_px, bottom_px), 0, kGraphicsHeightPx - 1);
  mouse.y_px = std::clamp(mouse.y_px, mouse.y_min_px, mouse.y_max_px);
}

MouseRegisters Machine::mouse_read() {
  service_input(true);
  apply_key_events();
  // Apply what arrived, but at most one transition of each button, so a
  // press and its release that came together are seen by two reads.
  // A read that saw a button change stops before the moves after it, so a
  // press is seen where it happened, not where a fast drag went on to; and
  // one that moved the pointer with a button held stops before the next
  // change, so the way a drag went is seen with the button still down.
  bool changed[2] = {false, false};
  bool moved = false;
  EditKey edit_key = EditKey::None;
  int wheel_lines = 0;
  std::optional<PastedText> pasted;
  mouse.path.clear();
  mouse.path.push_back({mouse.x_px, mouse.y_px});
  while (!mouse.queue.empty()) {
    const MouseEvent& e = mouse.queue.front();
    if (e.kind == MouseEvent::Edit) {
      // An edit key waits for the read after a button change, and a second
      // one for the next read.
      if (changed[0] || changed[1] || edit_key != EditKey::None || pasted) break;
      edit_key = e.edit;
    } else if (e.kind == MouseEvent::Wheel) {
      // Notches in a row are one read's; after a button change they wait,
      // so a click and a scroll are seen in the order they came.
      if (changed[0] || changed[1] || edit_key != EditKey::None || pasted) break;
      wheel_lines += e.lines;
    } else if (e.kind == MouseEvent::Paste) {
      // A paste comes alone: whatever it makes the editor do (a message
      // that waits for a click) must not swallow the clicks after it.
      if (changed[0] || changed[1] || edit_key != EditKey::None || wheel_lines) break;
      pasted = std::move(clipboard.pasted.front());
      clipboard.pasted.pop_front();
      mouse.queue.pop_front();
      break;
    } else if (e.kind == MouseEvent::Close) {
      // Seen by a read of its own: the clicks after it come later.
      if (changed[0] || changed[1] || edit_key != EditKey::None || pasted) break;
      close_request = true;
      mouse.queue.pop_front();
      break;
    } else if (e.kind == MouseEvent::Button) {
      int b = e.button & 1;
      if (changed[b] || (moved && (mouse.left || mouse.right))) break;
      bool& state = b == 0 ? mouse.left : mouse.right;
      if (state != e.down) changed[b] = true;
      state = e.down;
    } else {
      if (changed[0] || changed[1] || pasted) break;
      const PointerPoint from = mouse.path.back();
      move_pointer(e.x_px, e.y_px);
      if (mouse.x_px != from.x_px || mouse.y_px != from.y_px) {
        mouse.path.push_back({mouse.x_px, mouse.y_px});
        moved = true;
      }
    }
    mouse.queue.pop_front();
  }
  MouseRegisters r;
  r.edit_key = edit_key;
  r.wheel_lines = wheel_lines;
  r.pasted = std::move(pasted);
  r.x_px = mouse.x_px;
  r.y_px = std::clamp(mouse.y_px, mouse.y_min_px, mouse.y_max_px);
  if (mouse.buttons == 0) {
    r.ax = mouse.left ? 0xFFFF : 0;
    r.bx = mouse.right ? 0xFFFF : 0;
  } else {
    r.ax = 0;
    r.bx = static_cast<uint16_t>((mouse.left ? 1 : 0) | (mouse.right ? 2 : 0));
  }
  return r;
}

void Machine::host_mouse_present(bool present, int buttons) {
  mouse.present = present;
  mouse.buttons = buttons;
}

void Machine::host_mouse_move(int x_px, int y_px) {
  mouse.queue.push_back({MouseEvent::Move, x_px, y_px, 0, false});
}

void Machine::host_mouse_button(int button, bool down) {
  mouse.queue.push_back({MouseEvent::Button, 0, 0, button, down});
}

void Machine::host_wheel(int notches) {
  if (notches == 0) return;
  MouseEvent e{MouseEvent::Wheel};
  e.lines = notches;
  mouse.queue.push_back(e);
}

}  // namespace pk

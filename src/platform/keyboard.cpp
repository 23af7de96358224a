// The keyboard: key sense by group, the keys the hosts press and let go,
// typed-ahead bytes and the console's line input; also the clipboard's
// text that a host pastes in or takes out.
#include "platform/machine.h"

#include <algorithm>
#include <utility>

#include "platform/host.h"
#include "platform/sjis.h"
#include "platform/text_code.h"

namespace pk {

void Machine::host_edit_key(EditKey key) {
  MouseEvent e{MouseEvent::Edit};
  e.edit = key;
  mouse.queue.push_back(e);
}

void Machine::host_paste(std::string utf8, bool whole) {
  clipboard.pasted.push_back({std::move(utf8), whole});
  mouse.queue.push_back(MouseEvent{MouseEvent::Paste});
}

void Machine::clipboard_copy(std::string utf8) {
  clipboard.copied = std::move(utf8);
  ++clipboard.generation;
}

void Machine::host_key(KeyBit key, bool down) { keys.queue.push_back({key, down}); }

void Machine::host_key_window_over(KeyBit key) { keys.queue.push_back({key, false, true}); }

void Machine::host_type(std::string_view sjis_bytes) {
  for (char c : sjis_bytes) keys.type_ahead.push_back(static_cast<uint8_t>(c));
}

uint8_t Machine::key_sense(uint8_t group) {
  // A key sense is a glance at the keyboard, not a wait: the mouse polls
  // and the key waits are where the editor waits for a person.
  service_input(false);
  apply_key_events();
  // A key pressed and let go since the last sense is reported held once.
  const uint8_t state = keys.held[group & 15] | keys.latched[group & 15];
  keys.latched[group & 15] = 0;
  return state;
}

void Machine::forget_key_presses() {
  service_input(false);
  apply_key_events();
  keys.latched.fill(0);
}

// Key-state changes are taken in wherever input is read, so that no wait
// spins on events it would never read; a press stays latched until a sense
// of its group reports it or the host says its window is over.
void Machine::apply_key_events() {
  // At most one change of each key per look, and nothing after a key's
  // second change: two quick taps of a key are two presses, and keys are
  // seen in the order they came.
  std::array<uint8_t, 16> changed{};
  while (!keys.queue.empty()) {
    const KeyEvent& e = keys.queue.front();
    const int group = e.key.group & 15;
    const auto mask = static_cast<uint8_t>(1u << (e.key.bit & 7));
    if (e.forget) {
      keys.latched[group] &= static_cast<uint8_t>(~mask);
    } else {
      if (changed[group] & mask) break;
      changed[group] |= mask;
      if (e.down) {
        keys.held[group] |= mask;
        keys.latched[group] |= mask;
      } else {
        keys.held[group] &= static_cast<uint8_t>(~mask);
      }
    }
    keys.queue.pop_front();
  }
}

void Machine::flush_type_ahead() {
  if (host) host->pump(*this, false);
  keys.type_ahead.clear();
}

// The mouse and the keys go on moving while a program waits for a typed
// byte, as the driver and the keyboard would track them; taking in what
// arrives lets the wait block until the next byte instead of spinning on
// input it never reads (the release of the click that opened a line input).
void Machine::settle_pending_input() {
  // An undo key pressed while a line is typed is not for the sheet: dropped.
  // A paste types its first line into a line being read; for any other
  // wait for a key it is no key at all.
  for (const MouseEvent& e : mouse.queue) {
    if (e.kind == MouseEvent::Edit || e.kind == MouseEvent::Wheel) continue;
    if (e.kind == MouseEvent::Close) {
      close_request = true;
      continue;
    }
    if (e.kind == MouseEvent::Paste) {
      if (reading_line) type_pasted_line(clipboard.pasted.front().utf8);
      clipboard.pasted.pop_front();
      continue;
    }
    if (e.kind == MouseEvent::Button) {
      (e.button & 1 ? mouse.right : mouse.left) = e.down;
    } else {
      move_pointer(e.x_px, e.y_px);
    }
  }
  mouse.queue.clear();
  apply_key_events();
}

// The first line of a paste as typed text: tabs are blanks, other
// controls (a Backspace or a Return among them) type nothing, and a
// character without a Shift_JIS form is left out, as a typed one is.
void Machine::type_pasted_line(const std::string& utf8) {
  std::string typed;
  for (size_t i = 0; i < utf8.size();) {
    const char32_t ch = next_utf8(utf8, i);
    if (ch == '\r' || ch == '\n') break;
    if (ch == '\t') {
      typed += ' ';
    } else if (ch >= 0x20 && !(ch >= 0x7F && ch <= 0x9F)) {
      if (const auto bytes = unicode_to_sjis(ch)) typed += *bytes;
    }
  }
  for (char c : typed) keys.type_ahead.push_back(static_cast<uint8_t>(c));
}

uint8_t Machine::wait_key() {
  while (keys.type_ahead.empty()) {
    if (close_request) return '\r';
    settle_pending_input();
    service_input(true);
  }
  uint8_t b = keys.type_ahead.front();
  keys.type_ahead.pop_front();
  return b;
}

// The end of a line that fits `cells` cells from (row, col), cut at whole
// characters, the rest of the field blank, the cursor after the text.
void Machine::show_line_field(const std::string& line, int row, int col, int cells) {
  auto char_bytes = [&](size_t i) { return is_sjis_lead(static_cast<uint8_t>(line[i])) ? 2 : 1; };
  int width = static_cast<int>(line.size());  // a character takes a cell per byte
  size_t start = 0;
  while (width > cells) {
    width -= char_bytes(start);
    start += static_cast<size_t>(char_bytes(start));
  }
  int cell = row * kScreenCols + col;
  for (size_t i = start; i < line.size(); i += static_cast<size_t>(char_bytes(i))) {
    const auto b = static_cast<uint8_t>(line[i]);
    if (char_bytes(i) == 2) {
      const CellPair pair = sjis_to_text_code(b, static_cast<uint8_t>(line[i + 1]));
      text.codes[cell] = pair.left;
      text.attrs[cell++] = console.attr;
      text.codes[cell] = pair.right;
    } else {
      text.codes[cell] = b;
    }
    text.attrs[cell++] = console.attr;
  }
  for (int k = width; k < cells; ++k) {
    text.codes[cell] = kBlankCell;
    text.attrs[cell++] = console.attr;
  }
  console.row = row;
  console.col = col + width;
  mark_text(row * kScreenCols + col, cells);
}

std::string Machine::read_line(int max_bytes, int field_cells) {
  flush_type_ahead();
  struct Reading {
    bool& flag;
    explicit Reading(bool& f) : flag(f) { flag = true; }
    ~Reading() { flag = false; }
  } reading(reading_line);
  const int field_row = console.row, field_col = console.col;
  field_cells = std::min(field_cells, kScreenCols - field_col);
  std::string line;
  std::vector<int> widths;  // bytes of each character typed, for Backspace
  auto shown = [&](std::string_view added) {
    if (field_cells > 0)
      show_line_field(line, field_row, field_col, field_cells);
    else
      print_text(added);  // the echo at the cursor
  };
  for (;;) {
    uint8_t b = wait_key();
    if (close_request) {
      // What was typed is not taken: the program is asked to end.
      line.clear();
      if (field_cells > 0) shown({});
      break;
    }
    if (b == '\r') break;
    if (b == 0x08 || b == 0x7F) {
      if (widths.empty()) continue;
      int w = widths.back();
      widths.pop_back();
      line.resize(line.size() - w);
      if (field_cells > 0) {
        shown({});
        continue;
      }
      for (int k = 0; k < w; ++k) {
        if (console.col > 0) --console.col;
        int cell = console.row * kScreenCols + console.col;
        text.codes[cell] = kBlankCell;
        text.attrs[cell] = console.attr;
      }
      mark_text(console.row * kScreenCols, kScreenCols);
      continue;
    }
    if (b < 0x20) continue;  // other controls take no place in the line
    if (is_sjis_lead(b)) {
      uint8_t t = wait_key();
      if (close_request) continue;  // ends the line at the top of the loop
      if (t == '\r') break;         // a lead byte alone at the end is dropped
      if (t < 0x40 || t == 0x7F) continue;
      if (static_cast<int>(line.size()) + 2 > max_bytes) continue;
      char pair[2] = {static_cast<char>(b), static_cast<char>(t)};
      line.append(pair, 2);
      widths.push_back(2);
      shown(std::string_view(pair, 2));
      continue;
    }
    if (static_cast<int>(line.size()) + 1 > max_bytes) continue;
    line += static_cast<char>(b);
    widths.push_back(1);
    shown(std::string_view(&line.back(), 1));
  }
  return line;
}

}  // namespace pk

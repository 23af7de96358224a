#include "platform/machine.h"

#include <algorithm>
#include <utility>

#include "platform/host.h"
#include "platform/sjis.h"
#include "platform/text_code.h"

namespace pk {

Machine::Machine() {
  text.codes.fill(kBlankCell);
  text.attrs.fill(kAttrNormal);
  for (auto& p : graphics.planes) p.assign(kPlaneBytes, 0);
  // The usual PC-9801 digital colours: bit 0 blue, bit 1 red, bit 2 green.
  for (int i = 1; i < 16; ++i) {
    uint8_t level = i < 8 ? 7 : 15;
    graphics.palette[i] = {static_cast<uint8_t>(i & 4 ? level : 0),
                           static_cast<uint8_t>(i & 2 ? level : 0),
                           static_cast<uint8_t>(i & 1 ? level : 0)};
  }
  graphics.palette[8] = {4, 4, 4};
  mouse.pointer_shape.fill(0);
}

void Machine::service_input(bool wants_input) {
  if (host) {
    host->pump(*this, wants_input);
    host->present(*this);
    host->wait(*this, 1);
  }
}

void Machine::pause_ms(int ms) {
  if (!host) return;
  host->pump(*this, false);
  host->present(*this);
  host->wait(*this, std::max(0, ms * pace_percent / 100));
}

void Machine::note_unsaved_edits(bool unsaved, std::string map_name) {
  recovery.unsaved = unsaved;
  recovery.map_name = std::move(map_name);
  ++recovery.generation;
}

void Machine::set_unsaved_map_source(std::function<std::string()> map_bytes) {
  recovery.map_bytes = std::move(map_bytes);
}

// What a waiting read can still take. Key transitions are not: only a key
// sense applies them, and a wait for a click or a typed byte never senses,
// so counting them would keep such a wait from ever handing back.
bool Machine::input_pending() const { return !mouse.queue.empty(); }

// ---------------------------------------------------------------- text screen

void Machine::set_text_code(int cell, uint16_t code) {
  if (cell < 0 || cell >= kScreenCells) return;
  text.codes[cell] = code;
  mark_text(cell, 1);
}

void Machine::set_text_attr(int cell, uint16_t attr) {
  if (cell < 0 || cell >= kScreenCells) return;
  text.attrs[cell] = attr;
  mark_text(cell, 1);
}

namespace {

// Clips the run to the screen; false when nothing of it is on the screen.
bool clip_run(int& first, const uint16_t*& words, int& count) {
  if (first < 0) {
    words -= first;
    count += first;
    first = 0;
  }
  count = std::min(count, kScreenCells - first);
  return count > 0;
}

}  // namespace

void Machine::write_text_codes(int first_cell, const uint16_t* codes, int count) {
  if (!clip_run(first_cell, codes, count)) return;
  std::copy_n(codes, count, text.codes.begin() + first_cell);
  mark_text(first_cell, count);
}

void Machine::write_text_attrs(int first_cell, const uint16_t* attrs, int count) {
  if (!clip_run(first_cell, attrs, count)) return;
  std::copy_n(attrs, count, text.attrs.begin() + first_cell);
  mark_text(first_cell, count);
}

void Machine::mark_text(int first_cell, int count) {
  const int first_row = first_cell / kScreenCols, last_row = (first_cell + count - 1) / kScreenCols;
  for (int row = first_row; row <= last_row && row < kScreenRows; ++row)
    text.marked_rows |= 1u << row;
  ++text.generation;
}

uint32_t Machine::take_marked_text_rows() { return std::exchange(text.marked_rows, 0); }

void Machine::line_feed() {
  int bottom = console.function_keys_shown ? kScreenRows - 2 : kScreenRows - 1;
  if (console.row < bottom) {
    ++console.row;
    return;
  }
  // Scroll the console area up by one row.
  std::copy(text.codes.begin() + kScreenCols, text.codes.begin() + (bottom + 1) * kScreenCols,
            text.codes.begin());
  std::copy(text.attrs.begin() + kScreenCols, text.attrs.begin() + (bottom + 1) * kScreenCols,
            text.attrs.begin());
  std::fill_n(text.codes.begin() + bottom * kScreenCols, kScreenCols, kBlankCell);
  std::fill_n(text.attrs.begin() + bottom * kScreenCols, kScreenCols, kAttrNormal);
  mark_text(0, (bottom + 1) * kScreenCols);
}

void Machine::put_cell(uint16_t code) {
  if (console.col >= kScreenCols) {
    console.col = 0;
    line_feed();
  }
  int cell = console.row * kScreenCols + console.col;
  text.codes[cell] = code;
  text.attrs[cell] = console.attr;
  mark_text(cell, 1);
  ++console.col;
}

void Machine::put_byte(uint8_t b) {
  if (pending_lead >= 0) {
    uint8_t lead = static_cast<uint8_t>(pending_lead);
    pending_lead = -1;
    if (b >= 0x40 && b <= 0xFC && b != 0x7F) {
      // A full-width character never starts in the last column: it wraps whole.
      if (console.col >= kScreenCols - 1) {
        console.col = 0;
        line_feed();
      }
      CellPair cells = sjis_to_text_code(lead, b);
      put_cell(cells.left);
      put_cell(cells.right);
      return;
    }
    // Not a trail byte: the lead is dropped and this byte stands alone.
  }
  switch (b) {
    case '\r':
      console.col = 0;
      return;
    case '\n':
      line_feed();
      return;
    case 0x08:
      if (console.col > 0) --console.col;
      return;
    default:
      break;
  }
  if (b < 0x20 || b == 0x7F) return;  // other controls print nothing
  bool graphic = (b >= 0x80 && b <= 0x9F) || b >= 0xE0;
  if (graphic && !console.graphic_mode) {
    pending_lead = b;
    return;
  }
  put_cell(b);
}

void Machine::print_text(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    uint8_t b = static_cast<uint8_t>(s[i]);
    if (b != 0x1B) {
      put_byte(b);
      ++i;
      continue;
    }
    pending_lead = -1;
    if (i + 1 >= s.size()) return;  // cut off after ESC
    char kind = s[i + 1];
    if (kind == ')') {
      if (i + 2 >= s.size()) return;
      run_escape(s.substr(i, 3));
      i += 3;
    } else if (kind == '[') {
      size_t j = i + 2;
      while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E)) ++j;
      if (j >= s.size()) return;  // no final byte: nothing more to print
      run_escape(s.substr(i, j - i + 1));
      i = j + 1;
    } else {
      i += 2;  // an unknown two-byte escape is skipped
    }
  }
}

// Runs one complete escape sequence (ESC included).
void Machine::run_escape(std::string_view seq) {
  if (seq.size() == 3 && seq[1] == ')') {
    if (seq[2] == '3') console.graphic_mode = true;
    if (seq[2] == '0') console.graphic_mode = false;
    return;
  }
  char final_byte = seq.back();
  std::string_view body = seq.substr(2, seq.size() - 3);
  if (!body.empty() && body[0] == '>') {
    bool set = final_byte == 'h';
    if (final_byte != 'h' && final_byte != 'l') return;
    if (body == ">1") console.function_keys_shown = !set;
    if (body == ">5") console.cursor_visible = !set;
    ++text.generation;
    return;
  }
  std::vector<int> params;
  int value = -1;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) value = 9999;
    } else if (c == ';') {
      params.push_back(value);
      value = -1;
    } else {
      return;  // a parameter byte we do not know: the sequence is ignored
    }
  }
  params.push_back(value);
  switch (final_byte) {
    case 'J':
      if (params[0] == 2) {
        text.codes.fill(kBlankCell);
        text.attrs.fill(kAttrNormal);
        console.row = console.col = 0;
        mark_text(0, kScreenCells);
      }
      break;
    case 'H':
    case 'f': {
      int r = params.size() > 0 && params[0] > 0 ? params[0] : 1;
      int c = params.size() > 1 && params[1] > 0 ? params[1] : 1;
      console.row = std::clamp(r - 1, 0, kScreenRows - 1);
      console.col = std::clamp(c - 1, 0, kScreenCols - 1);
      ++text.generation;
      break;
    }
    case 'm':
      for (int p : params) {
        if (p <= 0) {
          console.attr = kAttrNormal;
        } else if (p == 5) {
          console.attr |= 0x02;
        } else if (p == 7) {
          console.attr = static_cast<uint8_t>((console.attr & 0x02) | kAttrReverse);
        } else if (p >= 41 && p <= 47) {
          // Background colours are reverse cells of that colour: bits 7..5 green, red, blue.
          int c = p - 40;  // 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white
          int grb = (c & 1 ? 2 : 0) | (c & 2 ? 4 : 0) | (c & 4 ? 1 : 0);
          console.attr = static_cast<uint8_t>((console.attr & 0x02) | grb << 5 | 0x05);
        }
      }
      break;
    default:
      break;  // unknown final byte: ignored
  }
}

void Machine::move_cursor(int row, int col) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\x1b[%02d;%02dH", std::clamp(row + 1, 0, 99),
                std::clamp(col + 1, 0, 99));
  print_text(buf);
}

// ---------------------------------------------------------------- graphics

void Machine::graphics_show() {
  graphics.shown = true;
  ++graphics.generation;
}

void Machine::graphics_hide() {
  graphics.shown = false;
  ++graphics.generation;
}

void Machine::graphics_mode_640x400() {
  graphics.mode_640x400 = true;
  ++graphics.generation;
}

int plane_index(uint16_t segment) {
  switch (segment) {
    case kPlaneBlue:
      return 0;
    case kPlaneRed:
      return 1;
    case kPlaneGreen:
      return 2;
    default:
      return -1;
  }
}

void Machine::plane_write(uint16_t segment, int offset, uint8_t bits) {
  int p = plane_index(segment);
  if (p < 0 || offset < 0 || offset >= kPlaneBytes) return;
  graphics.planes[p][offset] = bits;
  ++graphics.generation;
}

uint8_t Machine::plane_read(uint16_t segment, int offset) const {
  int p = plane_index(segment);
  if (p < 0 || offset < 0 || offset >= kPlaneBytes) return 0;
  return graphics.planes[p][offset];
}

void Machine::set_analog_mode(bool on) {
  graphics.analog_mode = on;
  ++graphics.generation;
}

void Machine::set_palette(int entry, PaletteEntry levels) {
  if (entry < 0 || entry > 15) return;
  graphics.palette[entry] = {static_cast<uint8_t>(levels.green & 15),
                             static_cast<uint8_t>(levels.red & 15),
                             static_cast<uint8_t>(levels.blue & 15)};
  ++graphics.generation;
}

void Machine::graphics_dot(int x, int y, int colour) {
  if (x < 0 || x >= kGraphicsWidthPx || y < 0 || y >= kGraphicsHeightPx) return;
  int offset = y * 80 + x / 8;
  uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
  for (int p = 0; p < 3; ++p) {
    auto& byte = graphics.planes[p][offset];
    if (colour & (1 << p)) {
      byte |= mask;
    } else {
      byte &= static_cast<uint8_t>(~mask);
    }
  }
  ++graphics.generation;
}

void Machine::graphics_view(int x1, int y1, int x2, int y2, int area_colour, int border_colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::clamp(x1, 0, kGraphicsWidthPx - 1);
  x2 = std::clamp(x2, 0, kGraphicsWidthPx - 1);
  y1 = std::clamp(y1, 0, kGraphicsHeightPx - 1);
  y2 = std::clamp(y2, 0, kGraphicsHeightPx - 1);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      bool border = x == x1 || x == x2 || y == y1 || y == y2;
      graphics_dot(x, y, border ? border_colour : area_colour);
    }
  }
}

// ---------------------------------------------------------------- mouse

bool Machine::mouse_reset(int* buttons) {
  service_input(false);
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
    } else if (e.kind == MouseEvent::Paste) {
      // A paste comes alone: whatever it makes the editor do (a message
      // that waits for a click) must not swallow the clicks after it.
      if (changed[0] || changed[1] || edit_key != EditKey::None) break;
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

// ---------------------------------------------------------------- keyboard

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
    if (e.kind == MouseEvent::Edit) continue;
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

// ---------------------------------------------------------------- DOS

void Machine::dos_exit(int code) { throw ProgramExit{code}; }

int Machine::run_program(const ProgramRequest& request) {
  if (!run) return kDosFileNotFound;
  return run(request);
}

}  // namespace pk

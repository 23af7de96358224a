// The text screen and the console: cells written straight or printed
// through the console at its cursor, with the PC-98 escapes it obeys.
#include "platform/machine.h"

#include <algorithm>
#include <utility>

#include "platform/sjis.h"
#include "platform/text_code.h"

namespace pk {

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

}  // namespace pk

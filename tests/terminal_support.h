// A small terminal for the renderer tests: it applies the bytes the renderer
// sends to a grid of cells the way an xterm-like terminal does (cursor
// moves, SGR colours, wide glyphs that take two cells and are broken when a
// half is overwritten), so a test can read what a person would see.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "hosts/terminal/frame.h"

namespace pk::test {

struct ShownCell {
  std::string ch = " ";  // empty for the right half of a wide glyph
  std::string fg, bg;    // the SGR colour text, e.g. "5;196" or "2;255;0;0"
  bool blink = false;
  bool reverse = false;  // SGR 7

  // What a person sees: the glyph, the colour behind it, the blink, and the
  // glyph's colour unless the cell is a plain blank, which shows none.
  bool looks_like(const ShownCell& o) const {
    if (ch != o.ch || bg != o.bg || blink != o.blink || reverse != o.reverse) return false;
    return fg == o.fg || (ch == " " && !blink);
  }
};

class FakeTerminal {
 public:
  // `unsure_wide`: draw East Asian ambiguous characters two cells wide, as
  // terminals set up for CJK do.
  explicit FakeTerminal(bool unsure_wide = false) : unsure_wide_(unsure_wide) {}
  // Without bce (GNU screen) an erase fills cells in the terminal's own
  // colours, whatever the pen.
  void set_background_erase(bool on) { background_erase_ = on; }

  void feed(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = escape(bytes, i);
      } else if (b == '\r') {
        col_ = 0, wrap_ = false, ++i;
      } else if (b == '\n') {
        if (row_ < kRows - 1) ++row_;
        wrap_ = false, ++i;
      } else if (b == '\b') {
        if (col_ > 0) --col_;
        wrap_ = false, ++i;
      } else if (b < 0x20) {
        ++i;
      } else {
        int n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        char32_t ch = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n && i + k < bytes.size(); ++k) ch = ch << 6 | (bytes[i + k] & 0x3F);
        put(std::string(bytes.substr(i, n)), ch);
        i += n;
      }
    }
  }

  const ShownCell& at(int row, int col) const { return cells_[row * kCols + col]; }
  // One row as text, wide glyphs once, trailing blanks kept (80 cells wide).
  std::string row_text(int row, int col = 0, int count = kCols) const {
    std::string s;
    for (int c = col; c < col + count; ++c) s += at(row, c).ch;
    return s;
  }
  bool cursor_visible() const { return cursor_visible_; }
  // The background the last erase of the whole screen used: what the
  // terminal shows beyond the 80 x 25 cells ("" its own).
  const std::string& cleared_background() const { return cleared_bg_; }
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }

  static constexpr int kCols = 80, kRows = 25;

 private:
  int width(char32_t ch) const {
    if (term::is_wide(ch)) return 2;
    return unsure_wide_ && term::is_unsure_width(ch) ? 2 : 1;
  }

  // Writing over either half of a wide glyph leaves the other half blank.
  void break_wide(int r, int c) {
    ShownCell& cell = cells_[r * kCols + c];
    if (cell.ch.empty() && c > 0) cells_[r * kCols + c - 1].ch = " ";
    if (c + 1 < kCols && cells_[r * kCols + c + 1].ch.empty()) cells_[r * kCols + c + 1].ch = " ";
  }

  void put(const std::string& utf8, char32_t ch) {
    const int w = width(ch);
    if (wrap_ || col_ + w > kCols) {
      col_ = 0;
      if (row_ < kRows - 1) ++row_;
      wrap_ = false;
    }
    for (int k = 0; k < w; ++k) break_wide(row_, col_ + k);
    ShownCell& cell = cells_[row_ * kCols + col_];
    cell = {utf8, fg_, bg_, blink_, reverse_};
    if (w == 2) cells_[row_ * kCols + col_ + 1] = {"", fg_, bg_, blink_, reverse_};
    col_ += w;
    if (col_ >= kCols) col_ = kCols - 1, wrap_ = true;
  }

  size_t escape(std::string_view s, size_t i) {
    if (i + 1 >= s.size() || s[i + 1] != '[') return i + 2;
    size_t j = i + 2;
    while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E)) ++j;
    if (j >= s.size()) return j;
    std::string params(s.substr(i + 2, j - i - 2));
    csi(params, s[j]);
    return j + 1;
  }

  static int num(const std::string& p, int def) { return p.empty() ? def : std::stoi(p); }

  void csi(const std::string& params, char f) {
    if (params == "?25") {
      cursor_visible_ = f == 'h';
      return;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
      size_t semi = params.find(';', start);
      parts.push_back(params.substr(start, semi - start));
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
    wrap_ = false;
    switch (f) {
      case 'H':
        row_ = num(parts[0], 1) - 1;
        col_ = (parts.size() > 1 ? num(parts[1], 1) : 1) - 1;
        break;
      case 'G':
        col_ = num(parts[0], 1) - 1;
        break;
      case 'C':
        col_ = std::min(kCols - 1, col_ + num(parts[0], 1));
        break;
      case 'J':
        for (auto& c : cells_) c = erased();
        cleared_bg_ = erased().bg;
        break;
      case 'X':
        for (int c = col_, n = num(parts[0], 1); c < kCols && n > 0; ++c, --n)
          cells_[row_ * kCols + c] = erased();
        break;
      case 'r':
        top_ = parts[0].empty() ? 0 : num(parts[0], 1) - 1;
        bottom_ = parts.size() > 1 ? num(parts[1], kRows) - 1 : kRows - 1;
        row_ = col_ = 0;
        break;
      case 'S':
      case 'T':
        for (int n = num(parts[0], 1); n > 0; --n) scroll(f == 'S');
        break;
      case 'm':
        for (size_t k = 0; k < parts.size(); ++k) {
          const std::string& p = parts[k];
          if (p == "0" || p.empty()) {
            fg_.clear(), bg_.clear(), blink_ = false, reverse_ = false;
          } else if (p == "7") {
            reverse_ = true;
          } else if (p == "27") {
            reverse_ = false;
          } else if (p == "5") {
            blink_ = true;
          } else if (p == "25") {
            blink_ = false;
          } else if (p == "39") {
            fg_.clear();
          } else if (p == "49") {
            bg_.clear();
          } else if (p == "38" || p == "48") {
            std::string v = parts[k + 1];
            size_t n = v == "5" ? 1 : 3;
            for (size_t q = 0; q < n; ++q) v += ";" + parts[k + 2 + q];
            (p == "38" ? fg_ : bg_) = v;
            k += 1 + n;
          }
        }
        break;
      default:
        break;
    }
  }

  // A blank cell as an erase leaves it.
  ShownCell erased() const {
    return background_erase_ ? ShownCell{" ", fg_, bg_, false, reverse_} : ShownCell{};
  }

  // Moves the scroll region's rows by one. The row coming in is blank in
  // the default colours, as kitty leaves it (xterm takes the current
  // background): a renderer that counts on either shows wrong cells in one.
  void scroll(bool up) {
    if (up) {
      for (int r = top_; r < bottom_; ++r)
        for (int c = 0; c < kCols; ++c) cells_[r * kCols + c] = cells_[(r + 1) * kCols + c];
    } else {
      for (int r = bottom_; r > top_; --r)
        for (int c = 0; c < kCols; ++c) cells_[r * kCols + c] = cells_[(r - 1) * kCols + c];
    }
    const int fresh = up ? bottom_ : top_;
    for (int c = 0; c < kCols; ++c) cells_[fresh * kCols + c] = {" ", "", "", false};
  }

  bool unsure_wide_;
  int top_ = 0, bottom_ = kRows - 1;
  std::array<ShownCell, kCols * kRows> cells_{};
  int row_ = 0, col_ = 0;
  bool wrap_ = false;
  std::string fg_, bg_;
  std::string cleared_bg_;
  bool blink_ = false;
  bool reverse_ = false;
  bool background_erase_ = true;
  bool cursor_visible_ = true;
};

}  // namespace pk::test

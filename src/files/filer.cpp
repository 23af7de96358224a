// The simple filer: search the files that match the pattern, list them in a
// box over the edit window, let the user move a bar with the cursor keys
// and take a file with Return or give up with ESC.
//
// A host name that is not an MS-DOS 8.3 name (longer, more than one '.',
// bytes the console cannot show) is listed the way Windows shortens such
// names: the first characters of its base name, '~' and a number that
// makes it unlike every other name of the list, and the first three
// characters after its last '.'. The line under the box shows the whole
// name of the entry under the bar, and a choice always takes that whole
// name, never the short one.
#include "files/filer.h"

#include <array>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/close_request.h"
#include "core/console_text.h"
#include "core/editor.h"
#include "core/sheet.h"
#include "core/waits.h"
#include "files/disk_error.h"
#include "files/file_prompts.h"
#include "platform/dos_files.h"
#include "platform/sjis.h"

namespace pk {
namespace {

constexpr int kMaxEntries = 100;
constexpr int kEntryBytes = 37;  // columns 0..36; the '$' behind them is not shown
constexpr int kBoxTopRow = 3, kBoxBottomRow = 14, kBoxLeftCol = 19, kBoxRightCol = 60;
constexpr int kListRow = 4, kListCol = 21, kListRows = 10;
constexpr int kFullNameRow = 15;
constexpr int kBaseCols = 8, kExtCols = 3;
constexpr uint32_t kSizeMaxShown = 999'999'999;  // nine digits, columns 12 to 20

struct FilerEntry {
  std::array<char, kEntryBytes> text{};  // what the list shows
  std::string name;                      // the file's own name, as the search returned it
};

// One character of a name as the console shows it.
struct Glyph {
  std::string bytes;
  int cols;
};

bool is_sjis_trail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The characters of a name, each as bytes the console can show safely: a
// Shift_JIS pair in two columns, a printable single byte in one, and '?'
// for anything else (a control byte would act on the console).
std::vector<Glyph> glyphs_of(std::string_view name, bool* all_shown) {
  std::vector<Glyph> out;
  *all_shown = true;
  for (size_t i = 0; i < name.size();) {
    const auto b = static_cast<uint8_t>(name[i]);
    if (is_sjis_lead(b) && i + 1 < name.size() &&
        is_sjis_trail(static_cast<uint8_t>(name[i + 1]))) {
      out.push_back({std::string(name.substr(i, 2)), 2});
      i += 2;
      continue;
    }
    if ((b >= 0x20 && b < 0x7F) || (b >= 0xA1 && b <= 0xDF)) {
      out.push_back({std::string(1, static_cast<char>(b)), 1});
    } else {
      out.push_back({"?", 1});
      *all_shown = false;
    }
    ++i;
  }
  return out;
}

int width_of(const std::vector<Glyph>& g, size_t from, size_t to) {
  int cols = 0;
  for (size_t i = from; i < to; ++i) cols += g[i].cols;
  return cols;
}

// The leading characters of g[from, to) that fit in `cols` columns.
std::string fitting(const std::vector<Glyph>& g, size_t from, size_t to, int cols) {
  std::string out;
  for (size_t i = from; i < to && g[i].cols <= cols; ++i) {
    out += g[i].bytes;
    cols -= g[i].cols;
  }
  return out;
}

std::string folded(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::toupper(c));
  return s;
}

// Columns 0..11 of a name: its base name and extension.
struct ShownName {
  std::string base, ext;
  bool fits = true;  // an 8.3 name, shown as it is
};

ShownName shown_name(std::string_view name) {
  bool all_shown = true;
  const std::vector<Glyph> g = glyphs_of(name, &all_shown);
  size_t dot = g.size();
  int dots = 0;
  for (size_t i = 0; i < g.size(); ++i)
    if (g[i].bytes == ".") {
      dot = i;
      ++dots;
    }
  ShownName s;
  const size_t ext_from = dot < g.size() ? dot + 1 : g.size();
  s.fits = all_shown && dots <= 1 && dot > 0 && width_of(g, 0, dot) <= kBaseCols &&
           width_of(g, ext_from, g.size()) <= kExtCols;
  s.base = fitting(g, 0, dot, kBaseCols);
  s.ext = fitting(g, ext_from, g.size(), kExtCols);
  return s;
}

// The short base name "<start>~<n>" of a name that does not fit, for the
// first n that no other name of the list shows.
std::string short_base(std::string_view name, const std::string& ext,
                       std::set<std::string>& taken) {
  bool all_shown = true;
  const std::vector<Glyph> g = glyphs_of(name, &all_shown);
  size_t dot = g.size();
  for (size_t i = 0; i < g.size(); ++i)
    if (g[i].bytes == ".") dot = i;
  for (int n = 1;; ++n) {
    const std::string tail = "~" + std::to_string(n);
    const std::string base = fitting(g, 0, dot, kBaseCols - static_cast<int>(tail.size())) + tail;
    if (taken.insert(folded(base + "." + ext)).second) return base;
  }
}

void put(FilerEntry& e, int col, std::string_view bytes) {
  for (size_t i = 0; i < bytes.size() && col + static_cast<int>(i) < kEntryBytes; ++i)
    e.text[static_cast<size_t>(col) + i] = bytes[i];
}

void two_digits(FilerEntry& e, int col, int value) {
  const char d[2] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
  put(e, col, std::string_view(d, 2));
}

// The size ends in column 20; one of more than nine digits is shown in
// kilobytes so that it keeps to its columns.
std::string size_text(uint32_t size_bytes) {
  if (size_bytes <= kSizeMaxShown) return std::to_string(size_bytes);
  return std::to_string((static_cast<uint64_t>(size_bytes) + 1023) / 1024) + "K";
}

void fill_entry(FilerEntry& e, const DosFound& f, const std::string& base, const std::string& ext) {
  e.text.fill(' ');
  e.name = f.name;
  put(e, 0, base);
  if (!ext.empty()) {
    put(e, 8, ".");
    put(e, 9, ext);
  }
  const std::string size = size_text(f.size_bytes);
  put(e, 21 - static_cast<int>(size.size()), size);
  two_digits(e, 23, (1980 + (f.date >> 9)) % 100);
  put(e, 25, "/");
  two_digits(e, 26, f.date >> 5 & 0x0F);
  put(e, 28, "/");
  two_digits(e, 29, f.date & 0x1F);
  two_digits(e, 32, f.time >> 11);
  put(e, 34, ":");
  two_digits(e, 35, f.time >> 5 & 0x3F);
}

// Lays out the names found; the short names are chosen after every 8.3
// name is known, so that none of them repeats a name that is really there.
std::vector<FilerEntry> make_entries(const std::vector<DosFound>& found) {
  std::vector<ShownName> shown;
  std::set<std::string> taken;
  for (const DosFound& f : found) {
    shown.push_back(shown_name(f.name));
    if (shown.back().fits) taken.insert(folded(shown.back().base + "." + shown.back().ext));
  }
  std::vector<FilerEntry> entries(found.size());
  for (size_t i = 0; i < found.size(); ++i) {
    ShownName& s = shown[i];
    if (!s.fits) s.base = short_base(found[i].name, s.ext, taken);
    fill_entry(entries[i], found[i], s.base, s.ext);
  }
  return entries;
}

// The whole name of the entry under the bar, on the row below the box; a
// name too long for it keeps its start and its end.
std::string full_name_line(std::string_view name) {
  bool all_shown = true;
  const std::vector<Glyph> g = glyphs_of(name, &all_shown);
  size_t head = g.size(), tail = g.size();  // g[0, head) and g[tail, end) are shown
  if (width_of(g, 0, g.size()) > kEntryBytes) {
    constexpr int kHeadCols = 17, kTailCols = kEntryBytes - kHeadCols - 2;
    head = 0;
    for (int cols = 0; head < g.size() && cols + g[head].cols <= kHeadCols;) cols += g[head++].cols;
    for (int cols = 0; tail > head && cols + g[tail - 1].cols <= kTailCols;) cols += g[--tail].cols;
  }
  std::string out;
  for (size_t i = 0; i < head; ++i) out += g[i].bytes;
  if (head < tail) out += "..";
  for (size_t i = tail; i < g.size(); ++i) out += g[i].bytes;
  // A pair is two bytes and two columns: the byte count is the width.
  out.resize(kEntryBytes, ' ');
  return out;
}

class Filer {
 public:
  Filer(Editor& ed, std::vector<FilerEntry> entries) : ed_(ed), entries_(std::move(entries)) {}

  void draw_filer_frame();
  void draw_filer_list();
  void draw_filer_entry(bool bar);
  // The key loop; true when a file was chosen.
  bool choose();
  const FilerEntry& selected() const { return entries_[static_cast<size_t>(selected_ - 1)]; }

 private:
  int count() const { return static_cast<int>(entries_.size()); }
  void show_text(int row, int col, std::string_view sjis) {
    ed_.pc.move_cursor(row, col);
    ed_.pc.print_text(sjis);
  }
  void key_turn() {
    // The mouse is read only so that the host counts this as a wait for the
    // user; nothing in the box answers it.
    ed_.pc.pause_tiny();
    ed_.pc.mouse_read();
  }
  void wait_key_up(KeyBit k) {
    while (ed_.pc.key_held(k)) key_turn();
  }

  Editor& ed_;
  std::vector<FilerEntry> entries_;
  int top_ = 1, selected_ = 1;  // 1-based: the entry in the box's first row, the one under the bar
};

void Filer::draw_filer_frame() {
  Machine& pc = ed_.pc;
  pc.print_text("\x1b)3");  // graphic mode: the box bytes are line pieces
  auto piece = [&](int row, int col, char c) { show_text(row, col, std::string_view(&c, 1)); };
  piece(kBoxTopRow, kBoxLeftCol, '\x9C');
  for (int col = kBoxLeftCol + 1; col < kBoxRightCol; ++col) piece(kBoxTopRow, col, '\x95');
  piece(kBoxTopRow, kBoxRightCol, '\x9D');
  for (int row = kBoxTopRow + 1; row < kBoxBottomRow; ++row) {
    piece(row, kBoxLeftCol, '\x96');
    piece(row, kBoxRightCol, '\x96');
  }
  piece(kBoxBottomRow, kBoxLeftCol, '\x9E');
  for (int col = kBoxLeftCol + 1; col < kBoxRightCol; ++col) piece(kBoxBottomRow, col, '\x95');
  piece(kBoxBottomRow, kBoxRightCol, '\x9F');
  pc.print_text("\x1b)0");  // kanji mode again
}

void Filer::draw_filer_list() {
  for (int i = 0; i < kListRows && top_ + i <= count(); ++i) {
    const auto& text = entries_[static_cast<size_t>(top_ + i - 1)].text;
    show_text(kListRow + i, kListCol, std::string_view(text.data(), text.size()));
  }
}

void Filer::draw_filer_entry(bool bar) {
  const auto& text = selected().text;
  std::string line = bar ? "\x1b[7m" : "\x1b[0m";
  line.append(text.data(), text.size());
  line += "\x1b[0m";
  show_text(kListRow + selected_ - top_, kListCol, line);
  if (bar) show_text(kFullNameRow, kListCol, full_name_line(selected().name));
}

bool Filer::choose() {
  Machine& pc = ed_.pc;
  draw_filer_list();
  draw_filer_entry(true);
  // A key already down as the box opens, above all the Return that ended
  // the name entry, chooses nothing: it is let go first. Keys pressed
  // after that count.
  std::vector<KeyBit> down_at_open;
  for (KeyBit k : {kKeyEsc, kKeyReturn, kKeyDown, kKeyUp})
    if (pc.key_held(k)) down_at_open.push_back(k);
  for (KeyBit k : down_at_open) wait_key_up(k);
  for (;;) {
    // Keys pressed here must not reach a later line input.
    pc.flush_type_ahead();
    // Each group is sensed once a pass: a sense clears what its group latched.
    const uint8_t g_esc = pc.key_sense(kKeyEsc.group);
    const uint8_t g_ret = pc.key_sense(kKeyReturn.group);
    const uint8_t g_arrows = pc.key_sense(kKeyDown.group);
    auto held = [](uint8_t group, KeyBit k) { return (group >> k.bit & 1) != 0; };
    if (close_requested(ed_)) {
      // Nothing is chosen, as with ESC.
      draw_filer_entry(false);
      return false;
    }
    if (held(g_esc, kKeyEsc)) {
      wait_key_up(kKeyEsc);
      draw_filer_entry(false);
      return false;
    }
    if (held(g_ret, kKeyReturn)) {
      wait_key_up(kKeyReturn);
      draw_filer_entry(false);
      return true;
    }
    if (held(g_arrows, kKeyDown)) {
      wait_key_up(kKeyDown);
      if (selected_ < count()) {
        draw_filer_entry(false);
        ++selected_;
        if (selected_ > top_ + kListRows - 1) {
          ++top_;
          draw_filer_list();
        }
        draw_filer_entry(true);
      }
    } else if (held(g_arrows, kKeyUp)) {
      wait_key_up(kKeyUp);
      if (selected_ > 1) {
        draw_filer_entry(false);
        --selected_;
        if (selected_ < top_) {
          --top_;
          draw_filer_list();
        }
        draw_filer_entry(true);
      }
    }
    key_turn();
  }
}

// The first search's failure, as the load words it; "no more files" is a
// pattern that matched nothing.
void show_search_error(Editor& ed, int error) {
  blank_row(ed, kPromptRow);
  const int as_load = error == kDosNoMoreFiles ? kDosFileNotFound : error;
  show_message_and_wait(ed, disk_error_message(as_load, DiskCommand::Load));
}

}  // namespace

uint8_t run_filer(Editor& ed, int prefix_bytes) {
  Machine& pc = ed.pc;
  FileState& f = ed.files;
  for (int cell = kWindowFirstRow * kScreenCols; cell < (kWindowLastRow + 1) * kScreenCols; ++cell)
    pc.set_text_code(cell, kBlankCell);
  print_at(ed, kPromptRow, 9, "ファイル選択：↑，↓キー　決定：リターンキー　キャンセル：ＥＳＣキー");

  std::vector<DosFound> found;
  DosFound one;
  int e = pc.dos().find_first(f.current_name, &one);
  if (e) f.disk_error = e;
  for (; e == 0 && static_cast<int>(found.size()) < kMaxEntries; e = pc.dos().find_next(&one))
    found.push_back(one);

  Filer filer(ed, make_entries(found));
  filer.draw_filer_frame();
  uint8_t result = kFilerCancelled;
  if (found.empty()) {
    show_search_error(ed, f.disk_error);
  } else if (filer.choose()) {
    std::string name = f.current_name.substr(0, static_cast<size_t>(prefix_bytes));
    // Behind no directory, a name whose second byte is ':' would be read as a drive.
    if (name.empty() && filer.selected().name.size() >= 2 && filer.selected().name[1] == ':')
      name = ".\\";
    f.current_name = name + filer.selected().name;
    result = 0;
  }
  blank_row(ed, kPromptRow);
  refresh_edit_window(ed);
  return result;
}

}  // namespace pk

#include "hosts/common/start_notice.h"

#include <algorithm>

#include "platform/sjis.h"
#include "platform/text_code.h"
#include "platform/utf8.h"

namespace pk {
namespace {

constexpr int kBoxLeftCol = 1, kBoxRightCol = 78;
constexpr int kTextCol = 3;
constexpr int kPollMs = 35;  // the pace of the box's own reads
constexpr const char* kClosing = "Return or a click closes this box.";
constexpr const char* kCut = "... and more: every line is said again when plotkit ends.";

// The cells one character takes in the box: a full-width one two, what
// has no Shift_JIS form (shown as '?') and every half-width one one.
int cells_of(char32_t ch) {
  if (ch < 0x80) return 1;
  const auto bytes = unicode_to_sjis(ch);
  return bytes && bytes->size() == 2 ? 2 : 1;
}

int cells_of(std::string_view utf8) {
  int n = 0;
  for (size_t i = 0; i < utf8.size();) n += cells_of(next_utf8(utf8, i));
  return n;
}

// The first bytes of `word` that fit in `room` cells, at least one character.
size_t bytes_fitting(std::string_view word, int room) {
  size_t i = 0;
  int used = 0;
  while (i < word.size()) {
    size_t next = i;
    const int cells = cells_of(next_utf8(word, next));
    if (used + cells > room && i > 0) break;
    used += cells;
    i = next;
  }
  return i;
}

std::vector<std::string> wrapped(const std::string& text, int width) {
  std::vector<std::string> rows;
  std::string row;
  int row_cells = 0;
  for (size_t from = 0, n = 0; from <= text.size(); ++n) {
    size_t space = text.find(' ', from);
    if (space == std::string::npos) space = text.size();
    std::string word = text.substr(from, space - from);
    from = space + 1;
    if (n > 0) {
      if (row_cells > 0 && row_cells + 1 + cells_of(word) > width) {
        rows.push_back(row);
        row.clear();
        row_cells = 0;
      } else {
        row += ' ';
        ++row_cells;
      }
    }
    while (row_cells + cells_of(word) > width) {
      const size_t fit = bytes_fitting(word, width - row_cells);
      // A path breaks after its last '/' that fits.
      size_t cut = word.rfind('/', fit - 1);
      cut = cut == std::string::npos || cut == 0 ? fit : cut + 1;
      rows.push_back(row + word.substr(0, cut));
      row.clear();
      row_cells = 0;
      word.erase(0, cut);
    }
    row += word;
    row_cells += cells_of(word);
  }
  rows.push_back(row);
  return rows;
}

// `utf8` as text-screen cells from `cell`: a full-width character in two,
// a control byte or a character without a Shift_JIS form as '?'.
void put_text(Machine& m, int cell, std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const char32_t ch = next_utf8(utf8, i);
    TextCode codes[2] = {'?', 0};
    int n = 1;
    if (ch >= 0x20 && ch < 0x7F) {
      codes[0] = static_cast<TextCode>(ch);
    } else if (const auto bytes = unicode_to_sjis(ch); bytes && ch >= 0x80) {
      if (bytes->size() == 1) {
        codes[0] = static_cast<uint8_t>((*bytes)[0]);
      } else {
        const CellPair pair =
            sjis_to_text_code(static_cast<uint8_t>((*bytes)[0]), static_cast<uint8_t>((*bytes)[1]));
        codes[0] = pair.left;
        codes[1] = pair.right;
        n = 2;
      }
    }
    m.write_text_codes(cell, codes, n);
    cell += n;
  }
}

// The frame's pieces: the one-cell line codes of the graphic mode.
constexpr TextCode kHorizontal = 0x95, kVertical = 0x96;
constexpr TextCode kTopLeft = 0x9C, kTopRight = 0x9D, kBottomLeft = 0x9E, kBottomRight = 0x9F;

void draw_box(Machine& m, const std::vector<std::string>& text) {
  const int height = static_cast<int>(text.size()) + 4;
  const int top = (kScreenRows - height) / 2;
  const int width = kBoxRightCol - kBoxLeftCol + 1;
  std::vector<TextCode> codes(static_cast<size_t>(width));
  const std::vector<TextCode> attrs(static_cast<size_t>(width), kAttrNormal);
  for (int r = 0; r < height; ++r) {
    const bool edge = r == 0 || r == height - 1;
    std::fill(codes.begin(), codes.end(), edge ? kHorizontal : kBlankCell);
    codes.front() = r == 0 ? kTopLeft : r == height - 1 ? kBottomLeft : kVertical;
    codes.back() = r == 0 ? kTopRight : r == height - 1 ? kBottomRight : kVertical;
    const int at = (top + r) * kScreenCols;
    m.write_text_codes(at + kBoxLeftCol, codes.data(), width);
    m.write_text_attrs(at + kBoxLeftCol, attrs.data(), width);
  }
  put_text(m, top * kScreenCols + kTextCol, " plotkit ");
  for (size_t i = 0; i < text.size(); ++i)
    put_text(m, (top + 1 + static_cast<int>(i)) * kScreenCols + kTextCol, text[i]);
  put_text(m, (top + height - 2) * kScreenCols + kTextCol, kClosing);
}

}  // namespace

std::vector<std::string> notice_box_text(const std::vector<std::string>& notice) {
  std::vector<std::string> rows;
  const std::string prefix = "plotkit: ";
  for (const std::string& line : notice) {
    std::string said =
        line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : line;
    if (!said.empty() && said[0] >= 'a' && said[0] <= 'z')
      said[0] = static_cast<char>(said[0] - 'a' + 'A');
    if (!rows.empty()) rows.emplace_back();
    for (std::string& row : wrapped(said, kNoticeTextCells)) rows.push_back(std::move(row));
  }
  if (static_cast<int>(rows.size()) > kNoticeTextRows) {
    rows.resize(kNoticeTextRows - 1);
    rows.emplace_back(kCut);
  }
  return rows;
}

StartNoticeBox::StartNoticeBox(Machine& m, std::vector<std::string> notice)
    : machine_(m), inner_(m.attached()), notice_(std::move(notice)) {
  m.attach(this);
}

StartNoticeBox::~StartNoticeBox() {
  if (machine_.attached() == this) machine_.attach(inner_);
}

void StartNoticeBox::pump(Machine& m, bool wants_input) {
  if (!shown_) {
    // The read the host will take for the user's: with nothing new in
    // it, the editor waits for a person now, and the box comes first.
    IdleWatch next = watch_;
    next.note_pump(m, wants_input, false);
    if (next.waiting(m)) {
      shown_ = true;
      stand(m);
    }
  }
  const size_t before = m.mouse.queue.size() + m.keys.queue.size() + m.keys.type_ahead.size();
  if (inner_) inner_->pump(m, wants_input);
  const size_t after = m.mouse.queue.size() + m.keys.queue.size() + m.keys.type_ahead.size();
  if (!shown_) watch_.note_pump(m, wants_input, after != before);
}

void StartNoticeBox::present(Machine& m) {
  if (inner_) inner_->present(m);
}

void StartNoticeBox::wait(Machine& m, int ms) {
  if (inner_) inner_->wait(m, ms);
}

void StartNoticeBox::stand(Machine& m) {
  // The box covers the editor's screen while the editor is held here,
  // and what it covered comes back on every way out, an unwinding one
  // included, so the screen left in the shell is the editor's.
  struct Covered {
    Machine& m;
    TextScreen screen;
    bool cursor_visible;
    ~Covered() {
      m.write_text_codes(0, screen.codes.data(), kScreenCells);
      m.write_text_attrs(0, screen.attrs.data(), kScreenCells);
      m.console.cursor_visible = cursor_visible;
    }
  } covered{m, m.text, m.console.cursor_visible};
  m.console.cursor_visible = false;
  draw_box(m, notice_box_text(notice_));
  if (!inner_) return;
  for (;;) {
    inner_->present(m);
    inner_->wait(m, kPollMs);
    inner_->pump(m, true);
    if (answered(m)) break;
  }
  // A close request is the editor's to take.
  if (close_request_) m.host_close_request();
}

bool StartNoticeBox::answered(Machine& m) {
  bool done = false;
  for (const MouseEvent& e : m.mouse.queue) {
    switch (e.kind) {
      case MouseEvent::Move:
        // The pointer follows the hand over the box, as the driver keeps it.
        m.mouse.x_px = std::clamp(e.x_px, 0, kGraphicsWidthPx - 1);
        m.mouse.y_px = std::clamp(e.y_px, m.mouse.y_min_px, m.mouse.y_max_px);
        break;
      case MouseEvent::Button: {
        // A click is a press and its release while the box stands: the
        // release of a press made before it closes nothing.
        bool& pressed = pressed_[e.button & 1];
        if (e.down) {
          pressed = true;
        } else if (pressed) {
          done = true;
        }
        break;
      }
      case MouseEvent::Close:
        close_request_ = true;
        done = true;
        break;
      case MouseEvent::Paste:
        m.clipboard.pasted.pop_front();
        break;
      case MouseEvent::Edit:
      case MouseEvent::Wheel:
        break;
    }
  }
  // Nothing given to the box reaches the editor: keys pressed here are
  // let go here too, and the box opened with none held.
  m.mouse.queue.clear();
  for (const KeyEvent& k : m.keys.queue) {
    const bool closing = (k.key.group == kKeyReturn.group && k.key.bit == kKeyReturn.bit) ||
                         (k.key.group == kKeyEsc.group && k.key.bit == kKeyEsc.bit);
    if (closing && k.down) done = true;
  }
  m.keys.queue.clear();
  if (std::find(m.keys.type_ahead.begin(), m.keys.type_ahead.end(), '\r') !=
      m.keys.type_ahead.end())
    done = true;
  m.keys.type_ahead.clear();
  return done;
}

}  // namespace pk

#include "hosts/terminal/input_decoder.h"

#include "platform/sjis.h"

namespace pk::term {
namespace {

constexpr int kNoEvent = 0;
constexpr int kReleaseEvent = 3;
// A key sent in its old form (a lone ESC, CR, LF, SS3): even a terminal
// that reports releases sends none for these, so it is only a tap.
constexpr int kLegacyKey = -1;

TermInput text(std::string bytes) {
  TermInput t{TermInput::Text};
  t.sjis = std::move(bytes);
  return t;
}

}  // namespace

std::vector<int> csi_numbers(std::string_view params, std::vector<int>* sub) {
  std::vector<int> out;
  int value = 0, subvalue = -1;
  bool in_sub = false, have = false;
  auto finish = [&] {
    out.push_back(have ? value : -1);
    if (sub) sub->push_back(subvalue);
    value = 0;
    subvalue = -1;
    in_sub = have = false;
  };
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      int& v = in_sub ? subvalue : value;
      if (in_sub && v < 0) v = 0;
      if (v < 100000) v = v * 10 + (c - '0');
      if (!in_sub) have = true;
    } else if (c == ':') {
      if (in_sub) continue;  // further sub-fields are not used
      in_sub = true;
    } else if (c == ';') {
      finish();
    }
  }
  finish();
  return out;
}

void InputDecoder::feed(std::string_view bytes, int64_t now_ms, std::vector<TermInput>& out) {
  if (bytes.empty()) return;
  if (buf_.empty()) since_ms_ = now_ms;
  buf_.append(bytes);
  drain(false, out);
  if (!buf_.empty()) since_ms_ = now_ms;
}

void InputDecoder::expire(int64_t now_ms, std::vector<TermInput>& out) {
  if (buf_.empty() || now_ms < deadline_ms()) return;
  drain(true, out);
}

void InputDecoder::drain(bool final, std::vector<TermInput>& out) {
  size_t pos = 0;
  while (pos < buf_.size()) {
    size_t used = decode_one(std::string_view(buf_).substr(pos), final, out);
    if (used == 0) break;
    pos += used;
  }
  buf_.erase(0, pos);
  if (buf_.size() > kMaxSequenceBytes) buf_.clear();  // never a sequence: dropped
}

size_t InputDecoder::decode_one(std::string_view s, bool final, std::vector<TermInput>& out) {
  const auto b = static_cast<uint8_t>(s[0]);
  if (b == 0x1B) {
    if (s.size() == 1) {
      if (!final) return 0;
      key(kKeyEsc, kLegacyKey, out);
      return 1;
    }
    if (s[1] == '[') {
      size_t used = decode_csi(s, final, out);
      if (used == 0 && final) return s.size();  // cut off: dropped
      return used;
    }
    if (s[1] == 'O') {
      if (s.size() < 3) return final ? s.size() : 0;
      if (s[2] == 'A') key(kKeyUp, kLegacyKey, out);
      if (s[2] == 'B') key(kKeyDown, kLegacyKey, out);
      if (s[2] == 'M') {
        key(kKeyReturn, kLegacyKey, out);
        out.push_back(text("\r"));
      }
      return 3;
    }
    // ESC followed by anything else is the ESC key; the rest stands alone.
    key(kKeyEsc, kLegacyKey, out);
    return 1;
  }
  if (b == '\r' || b == '\n') {
    key(kKeyReturn, kLegacyKey, out);
    out.push_back(text("\r"));
    return 1;
  }
  if (b == 0x7F || b == 0x08) {
    out.push_back(text("\x08"));
    return 1;
  }
  // Ctrl+Z and Ctrl+Y: raw mode keeps the terminal from suspending on 0x1A.
  if (b == 0x1A || b == 0x19) {
    TermInput t{TermInput::Edit};
    t.edit = b == 0x1A ? EditKey::Undo : EditKey::Redo;
    out.push_back(t);
    return 1;
  }
  if (b < 0x20) return 1;  // other controls type nothing
  if (b < 0x80) {
    out.push_back(text(std::string(1, static_cast<char>(b))));
    return 1;
  }
  return decode_utf8(s, final, out);
}

size_t InputDecoder::decode_utf8(std::string_view s, bool final, std::vector<TermInput>& out) {
  const auto b = static_cast<uint8_t>(s[0]);
  const int n = b >= 0xC2 && b <= 0xDF   ? 2
                : b >= 0xE0 && b <= 0xEF ? 3
                : b >= 0xF0 && b <= 0xF4 ? 4
                                         : 0;
  if (n == 0) return 1;  // not a lead byte: refused
  char32_t ch = b & (0x7F >> n);
  for (int i = 1; i < n; ++i) {
    if (static_cast<size_t>(i) >= s.size()) return final ? static_cast<size_t>(i) : 0;
    const auto c = static_cast<uint8_t>(s[i]);
    if ((c & 0xC0) != 0x80) return static_cast<size_t>(i);  // broken: the good part is dropped
    ch = ch << 6 | (c & 0x3F);
  }
  const bool overlong = (n == 3 && ch < 0x800) || (n == 4 && ch < 0x10000);
  if (overlong || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return static_cast<size_t>(n);
  if (auto bytes = unicode_to_sjis(ch)) out.push_back(text(*bytes));
  return static_cast<size_t>(n);
}

size_t InputDecoder::decode_csi(std::string_view s, bool final, std::vector<TermInput>& out) {
  // "\e[M" and three raw bytes: the oldest mouse report.
  if (s.size() >= 3 && s[2] == 'M') {
    if (s.size() < 6) return final ? s.size() : 0;
    const int code = static_cast<uint8_t>(s[3]) - 32;
    const int x = static_cast<uint8_t>(s[4]) - 32, y = static_cast<uint8_t>(s[5]) - 32;
    csi_mouse(code, x, y, (code & 3) == 3 && !(code & 64), out);
    return 6;
  }
  size_t i = 2;
  while (i < s.size() && static_cast<uint8_t>(s[i]) >= 0x30 && static_cast<uint8_t>(s[i]) <= 0x3F)
    ++i;
  const size_t params_end = i;
  while (i < s.size() && static_cast<uint8_t>(s[i]) >= 0x20 && static_cast<uint8_t>(s[i]) <= 0x2F)
    ++i;
  if (i >= s.size()) return final ? s.size() : 0;
  const auto f = static_cast<uint8_t>(s[i]);
  if (f < 0x40 || f > 0x7E) return i;  // broken off by another byte: dropped up to it
  const std::string_view params = s.substr(2, params_end - 2);
  const std::string_view inter = s.substr(params_end, i - params_end);
  const size_t used = i + 1;

  if (!params.empty() && params[0] == '<' && (f == 'M' || f == 'm')) {
    auto n = csi_numbers(params.substr(1));
    if (n.size() == 3 && n[0] >= 0 && n[1] > 0 && n[2] > 0)
      csi_mouse(n[0], n[1], n[2], f == 'm', out);
    return used;
  }
  if (params.empty() || params[0] != '?') {
    if (f == 'M' && inter.empty()) {  // the decimal form without '<'
      auto n = csi_numbers(params);
      if (n.size() == 3 && n[0] >= 32 && n[1] > 0 && n[2] > 0) {
        const int code = n[0] - 32;
        csi_mouse(code, n[1], n[2], (code & 3) == 3 && !(code & 64), out);
      }
      return used;
    }
    if (f == 'R' && inter.empty()) {
      auto n = csi_numbers(params);
      if (n.size() == 2 && n[0] > 0 && n[1] > 0) {
        TermInput t{TermInput::CursorReport};
        t.row = n[0];
        t.col = n[1];
        out.push_back(t);
      }
      return used;
    }
    if (inter.empty()) csi_key(params, static_cast<char>(f), out);
    return used;
  }
  auto n = csi_numbers(params.substr(1));
  if (f == 'y' && inter == "$" && n.size() >= 2) {
    TermInput t{TermInput::ModeReport};
    t.mode = n[0];
    t.value = n[1];
    out.push_back(t);
  } else if (f == 'u' && inter.empty()) {
    TermInput t{TermInput::KittyFlags};
    t.value = n.empty() ? 0 : n[0];
    out.push_back(t);
  } else if (f == 'c' && inter.empty()) {
    out.push_back(TermInput{TermInput::DeviceAttributes});
  }
  return used;
}

// Button codes: low two bits the button (0 left, 1 middle, 2 right, 3 none),
// 32 motion, 64 the wheel; 4, 8 and 16 are modifiers.
void InputDecoder::csi_mouse(int code, int x, int y, bool release, std::vector<TermInput>& out) {
  if (x < 1 || y < 1) return;
  TermInput move{TermInput::Move};
  move.col = x - 1;
  move.row = y - 1;
  out.push_back(move);
  if (code & (32 | 64)) return;  // motion or wheel: position only
  const int low = code & 3;
  if (low == 3) {
    // A release that does not say which button: every button held is let go.
    for (int b = 0; b < 2; ++b) {
      if (!held_[b]) continue;
      held_[b] = false;
      TermInput up{TermInput::Button};
      up.button = b;
      out.push_back(up);
    }
    return;
  }
  if (low == 1) return;  // the middle button has no meaning here
  TermInput t{TermInput::Button};
  t.button = low == 0 ? 0 : 1;
  t.down = !release;
  held_[t.button] = t.down;
  out.push_back(t);
}

void InputDecoder::key(KeyBit k, int event, std::vector<TermInput>& out) {
  TermInput t{TermInput::KeyTap};
  if (event == kReleaseEvent) {
    t.kind = TermInput::KeyUp;
  } else if (event != kLegacyKey && (event != kNoEvent || key_events_)) {
    t.kind = TermInput::KeyDown;
  }
  t.key = k;
  out.push_back(t);
}

// Cursor keys ("\e[A", "\e[1;5A", kitty "\e[1;1:3A") and kitty's "\e[code;mods:event u".
void InputDecoder::csi_key(std::string_view params, char final_byte, std::vector<TermInput>& out) {
  std::vector<int> sub;
  auto n = csi_numbers(params, &sub);
  const int event = sub.size() >= 2 && sub[1] > 0 ? sub[1] : kNoEvent;
  if (final_byte == 'A' || final_byte == 'B') {
    key(final_byte == 'A' ? kKeyUp : kKeyDown, event, out);
    return;
  }
  if (final_byte != 'u' || n.empty() || n[0] < 0) return;
  const int code = n[0];
  const int mods = n.size() >= 2 && n[1] > 0 ? n[1] - 1 : 0;
  const bool press = event != kReleaseEvent;
  switch (code) {
    case 27:
      key(kKeyEsc, event, out);
      return;
    case 13:
    case 57414:  // keypad Enter
      key(kKeyReturn, event, out);
      if (press) out.push_back(text("\r"));
      return;
    case 127:
    case 8:
      if (press) out.push_back(text("\x08"));
      return;
    default:
      break;
  }
  if (press && (mods & 4)) {
    const bool shift = mods & 1;
    if (code == 'c') out.push_back(TermInput{TermInput::Interrupt});
    if (code == 'z' || code == 'Z' || code == 'y') {
      TermInput t{TermInput::Edit};
      t.edit = code == 'y' || shift || code == 'Z' ? EditKey::Redo : EditKey::Undo;
      out.push_back(t);
    }
  }
}

}  // namespace pk::term

#include "hosts/terminal/input_decoder.h"

#include <algorithm>

#include "platform/sjis.h"
#include "platform/utf8.h"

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

// What a key without a character of its own puts in the type-ahead, as the
// PC-98 keyboard does, so that "press any key" goes on for it: ESC its
// code, the cursor, function and editing keys a zero byte.
const std::string kEscByte = "\x1b";
const std::string kNoCharByte(1, '\0');
// ← types the PC-98's code for it, which the line input takes as Backspace,
// as the window's ← does.
const std::string kLeftArrowByte(1, '\x08');
const std::string kNothing;

// Kitty's functional keys live in the private use area; the modifier keys
// on their own (shift, control, alt ... on either side, caps and num lock)
// type nothing.
constexpr int kKittyFunctionalFirst = 57344, kKittyFunctionalLast = 63743;
constexpr int kKittyCapsLock = 57358, kKittyNumLock = 57360;
constexpr int kKittyModifierFirst = 57441, kKittyModifierLast = 57452;
constexpr int kKittyKeypadEnter = 57414;

bool is_modifier_key(int code) {
  return (code >= kKittyModifierFirst && code <= kKittyModifierLast) || code == kKittyCapsLock ||
         code == kKittyNumLock;
}

// Splits "a:b;c" into fields at ';' and each field into numbers at ':'
// (-1 for an empty one); signed, so a position left of the window stays
// left of it.
std::vector<std::vector<int>> csi_fields(std::string_view params) {
  std::vector<std::vector<int>> fields(1);
  int value = 0, sign = 1;
  bool have = false;
  auto finish = [&] {
    fields.back().push_back(have ? sign * value : -1);
    value = 0, sign = 1, have = false;
  };
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      if (value < 100000) value = value * 10 + (c - '0');
      have = true;
    } else if (c == '-' && !have) {
      sign = -1;
    } else if (c == ':') {
      finish();
    } else if (c == ';') {
      finish();
      fields.emplace_back();
    }
  }
  finish();
  return fields;
}

int field(const std::vector<std::vector<int>>& f, size_t i, size_t sub = 0) {
  return i < f.size() && sub < f[i].size() ? f[i][sub] : -1;
}

}  // namespace

void InputDecoder::feed(std::string_view bytes, int64_t now_ms, std::vector<TermInput>& out) {
  if (bytes.empty()) return;
  paste_since_ms_ = now_ms;
  if (paste_.is_open()) bytes.remove_prefix(paste_.take(bytes, charset_, out));
  if (bytes.empty()) return;
  if (buf_.empty()) since_ms_ = now_ms;
  buf_.append(bytes);
  drain(false, out);
  if (!buf_.empty()) since_ms_ = now_ms;
}

void InputDecoder::expire(int64_t now_ms, std::vector<TermInput>& out) {
  if (paste_.is_open()) {
    if (now_ms >= deadline_ms()) paste_ = PasteReader();
    return;
  }
  if (buf_.empty() || now_ms < deadline_ms()) return;
  drain(true, out);
}

void InputDecoder::drain(bool final, std::vector<TermInput>& out) {
  size_t pos = 0;
  while (pos < buf_.size()) {
    // The bytes after a paste's start mark that came in the same read.
    const std::string_view rest = std::string_view(buf_).substr(pos);
    size_t used = paste_.is_open() ? paste_.take(rest, charset_, out) : decode_one(rest, final, out);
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
      key(&kKeyEsc, kLegacyKey, kEscByte, out);
      return 1;
    }
    if (s[1] == '[') {
      size_t used = decode_csi(s, final, out);
      if (used == 0 && final) return s.size();  // cut off: dropped
      return used;
    }
    if (s[1] == 'O') {
      if (s.size() < 3) return final ? s.size() : 0;
      if (s[2] == 'A') {
        key(&kKeyUp, kLegacyKey, kNoCharByte, out);
      } else if (s[2] == 'B') {
        key(&kKeyDown, kLegacyKey, kNoCharByte, out);
      } else if (s[2] == 'M') {
        key(&kKeyReturn, kLegacyKey, "\r", out);
      } else if (s[2] == 'D') {
        key(nullptr, kLegacyKey, kLeftArrowByte, out);
      } else {
        key(nullptr, kLegacyKey, kNoCharByte, out);  // F1 to F4, the other cursor keys
      }
      return 3;
    }
    // ESC _ G: a kitty graphics answer, up to the string terminator (ESC \).
    if (s[1] == '_' && (s.size() < 3 || s[2] == 'G')) {
      if (s.size() < 3 && final) {
        key(nullptr, kLegacyKey, kNoCharByte, out);  // Alt with _
        return 2;
      }
      const size_t used = s.size() < 3 ? 0 : decode_apc(s, final, out);
      if (used == 0 && final) return s.size();  // cut off: dropped
      return used;
    }
    // A terminal sends Alt with a key as ESC then the key, in one read: a
    // key of no character here (as kitty's Alt keys), never the ESC key.
    if (s[1] >= 0x20 && s[1] < 0x7F) {
      key(nullptr, kLegacyKey, kNoCharByte, out);
      return 2;
    }
    // ESC followed by anything else is the ESC key; the rest stands alone.
    key(&kKeyEsc, kLegacyKey, kEscByte, out);
    return 1;
  }
  if (b == '\r' || b == '\n') {
    key(&kKeyReturn, kLegacyKey, "\r", out);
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
  if (b < 0x80) {
    // Controls (Tab, Ctrl with a letter) type their code; a line input leaves them out.
    out.push_back(text(std::string(1, static_cast<char>(b))));
    return 1;
  }
  switch (charset_) {
    case Charset::EucJp:
      return decode_euc(s, final, out);
    case Charset::ShiftJis:
      return decode_sjis(s, final, out);
    default:
      return decode_utf8(s, final, out);
  }
}

size_t InputDecoder::decode_utf8(std::string_view s, bool final, std::vector<TermInput>& out) {
  // A cut character waits for the rest; broken bytes are dropped.
  const Utf8Step step = pk::decode_utf8(s);
  if (step.status == Utf8Status::Cut) return final ? step.used : 0;
  if (step.status == Utf8Status::Ok) {
    if (auto bytes = unicode_to_sjis(step.ch)) out.push_back(text(*bytes));
  }
  return step.used;
}

// EUC-JP: a JIS X 0208 pair of 0xA1-0xFE bytes, a half-width kana after
// SS2 (0x8E), or a JIS X 0212 character after SS3 (0x8F), which Shift_JIS
// has no form for.
size_t InputDecoder::decode_euc(std::string_view s, bool final, std::vector<TermInput>& out) {
  const auto b = static_cast<uint8_t>(s[0]);
  const size_t n = b == 0x8F ? 3 : (b == 0x8E || b >= 0xA1) && b != 0xFF ? 2 : 0;
  if (n == 0) return 1;
  for (size_t i = 1; i < n; ++i) {
    if (i >= s.size()) return final ? i : 0;
    const auto c = static_cast<uint8_t>(s[i]);
    if (c < 0xA1 || c == 0xFF) return i;  // broken: dropped up to here
  }
  const auto c = static_cast<uint8_t>(s[1]);
  if (b == 0x8E) {
    if (c <= 0xDF) out.push_back(text(std::string(1, static_cast<char>(c))));
  } else if (b != 0x8F) {
    const uint16_t code = euc_to_sjis(b, c);
    out.push_back(text({static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}));
  }
  return n;
}

// Shift_JIS is what the machine takes: kana bytes alone, other pairs whole.
size_t InputDecoder::decode_sjis(std::string_view s, bool final, std::vector<TermInput>& out) {
  const auto b = static_cast<uint8_t>(s[0]);
  if (b >= 0xA1 && b <= 0xDF) {
    out.push_back(text(std::string(1, static_cast<char>(b))));
    return 1;
  }
  if (!is_sjis_lead(b)) return 1;
  if (s.size() < 2) return final ? 1 : 0;
  const auto t = static_cast<uint8_t>(s[1]);
  if (t < 0x40 || t == 0x7F || t > 0xFC) return 1;  // not a trail byte: the lead is dropped
  out.push_back(text(std::string(s.substr(0, 2))));
  return 2;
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
  // A mouse report's position may be negative (left of or above the window).
  const bool mouse_form = s.size() >= 3 && s[2] == '<';
  size_t i = 2;
  while (i < s.size() &&
         ((static_cast<uint8_t>(s[i]) >= 0x30 && static_cast<uint8_t>(s[i]) <= 0x3F) ||
          (mouse_form && s[i] == '-')))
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

  if (mouse_form && (f == 'M' || f == 'm')) {
    auto n = csi_fields(params.substr(1));
    if (n.size() == 3) csi_mouse(field(n, 0), field(n, 1), field(n, 2), f == 'm', out);
    return used;
  }
  if (params.empty() || params[0] != '?') {
    if (f == 'M' && inter.empty()) {  // the decimal form without '<'
      auto n = csi_fields(params);
      if (n.size() == 3 && field(n, 0) >= 32) {
        const int code = field(n, 0) - 32;
        csi_mouse(code, field(n, 1), field(n, 2), (code & 3) == 3 && !(code & 64), out);
      }
      return used;
    }
    if (f == 'R' && inter.empty()) {
      auto n = csi_fields(params);
      if (n.size() == 2 && field(n, 0) > 0 && field(n, 1) > 0) {
        TermInput t{TermInput::CursorReport};
        t.row = field(n, 0);
        t.col = field(n, 1);
        out.push_back(t);
      }
      return used;
    }
    if (f == 't' && inter.empty()) {
      auto n = csi_fields(params);
      if (n.size() == 3 && (field(n, 0) == 4 || field(n, 0) == 6)) {
        TermInput t{TermInput::SizeReport};
        t.mode = field(n, 0);
        t.row = std::max(0, field(n, 1));
        t.col = std::max(0, field(n, 2));
        out.push_back(t);
      }
      return used;
    }
    if (inter.empty()) csi_key(params, static_cast<char>(f), out);
    return used;
  }
  auto n = csi_fields(params.substr(1));
  if (f == 'y' && inter == "$" && n.size() >= 2) {
    TermInput t{TermInput::ModeReport};
    t.mode = field(n, 0);
    t.value = field(n, 1);
    out.push_back(t);
  } else if (f == 'u' && inter.empty()) {
    TermInput t{TermInput::KittyFlags};
    t.value = std::max(0, field(n, 0));
    out.push_back(t);
  } else if (f == 'c' && inter.empty()) {
    TermInput t{TermInput::DeviceAttributes};
    for (size_t k = 1; k < n.size(); ++k)
      if (field(n, k) == 4) t.value = 1;  // the first is the terminal's class
    out.push_back(t);
  }
  return used;
}

size_t InputDecoder::decode_apc(std::string_view s, bool final, std::vector<TermInput>& out) {
  const size_t end = s.find("\x1b\\", 3);
  if (end == std::string_view::npos) {
    if (s.size() > kMaxAnswerBytes) return s.size();  // never an answer: dropped
    return final ? s.size() : 0;
  }
  // "i=31;OK": the keys the terminal echoes, then its message.
  const std::string_view body = s.substr(3, end - 3);
  const size_t semi = body.find(';');
  TermInput t{TermInput::GraphicsReply};
  const std::string_view keys = body.substr(0, semi);
  for (size_t at = 0; at < keys.size();) {
    const size_t comma = std::min(keys.find(',', at), keys.size());
    const std::string_view kv = keys.substr(at, comma - at);
    if (kv.size() > 2 && kv[0] == 'i' && kv[1] == '=') {
      auto n = csi_fields(kv.substr(2));
      t.mode = field(n, 0);
    }
    at = comma + 1;
  }
  t.value = semi != std::string_view::npos && body.substr(semi + 1) == "OK";
  out.push_back(t);
  return end + 2;
}

// Button codes: low two bits the button (0 left, 1 middle, 2 right, 3 none),
// 32 motion, 64 the wheel (128 the extra buttons); 4, 8 and 16 are modifiers. A position outside the
// window (0 or negative, sent while a drag goes past its edge) is taken at
// the edge: the button change in it counts all the same.
void InputDecoder::csi_mouse(int code, int x, int y, bool release, std::vector<TermInput>& out) {
  if (code < 0) return;
  TermInput move{TermInput::Move};
  move.col = std::max(x, 1) - 1;
  move.row = std::max(y, 1) - 1;
  out.push_back(move);
  const int low = code & 3;
  if (code & 64) {
    // The wheel: 64 up, 65 down; 66 and 67 (sideways) scroll nothing here.
    if ((code & 128) == 0 && low <= 1 && !release) {
      TermInput wheel{TermInput::Wheel};
      wheel.value = low == 0 ? -1 : 1;
      out.push_back(wheel);
    }
    return;
  }
  if ((code & 32) && low != 3) return;  // motion with a button down
  if (low == 3) {
    // A release that does not say which button, or motion with none down
    // (a release the terminal lost): every button held is let go.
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

void InputDecoder::key(const KeyBit* k, int event, const std::string& typed,
                       std::vector<TermInput>& out) {
  const bool release = event == kReleaseEvent;
  // Without the protocol agreed, a report that looks like one (tmux passes
  // them on) is no promise of a release: the key is only a tap.
  if (release && !key_events_) return;
  if (k) {
    TermInput t{TermInput::KeyTap};
    if (release) {
      t.kind = TermInput::KeyUp;
    } else if (event != kLegacyKey && key_events_) {
      t.kind = TermInput::KeyDown;
    }
    t.key = *k;
    out.push_back(t);
  }
  if (!release && !typed.empty()) out.push_back(text(typed));
}

// Cursor keys ("\e[A", "\e[1;5A", kitty "\e[1;1:3A"), the other cursor,
// editing and function keys ("\e[H", "\e[3~", "\e[15;1:1~") and kitty's
// "\e[code;mods:event;text u".
void InputDecoder::csi_key(std::string_view params, char final_byte, std::vector<TermInput>& out) {
  if (final_byte == 'u') {
    kitty_key(params, out);
    return;
  }
  const auto n = csi_fields(params);
  const int event = std::max(kNoEvent, field(n, 1, 1));
  switch (final_byte) {
    case 'A':
      key(&kKeyUp, event, kNoCharByte, out);
      return;
    case 'B':
      key(&kKeyDown, event, kNoCharByte, out);
      return;
    case 'D':
      key(nullptr, event, kLeftArrowByte, out);
      return;
    case 'C':
    case 'E':
    case 'F':
    case 'H':
    case 'P':
    case 'Q':
    case 'S':
      key(nullptr, event, kNoCharByte, out);
      return;
    case '~':
      // 200 starts a paste; a 201 without one ends nothing.
      if (field(n, 0) == 200) paste_.open();
      if (field(n, 0) >= 1 && field(n, 0) < 200) key(nullptr, event, kNoCharByte, out);
      return;
    default:
      return;
  }
}

// The kitty form: "code:shifted;mods:event;text" where mods is 1 + shift 1,
// alt 2, ctrl 4, super 8, and text the code points the key types (asked for,
// so that with every key reported as an event no text is typed twice).
void InputDecoder::kitty_key(std::string_view params, std::vector<TermInput>& out) {
  const auto n = csi_fields(params);
  const int code = field(n, 0);
  if (code < 0) return;
  const int shifted = field(n, 0, 1);
  const int mods = std::max(0, field(n, 1) - 1);
  const int event = std::max(kNoEvent, field(n, 1, 1));
  const bool press = event != kReleaseEvent;
  switch (code) {
    case 27:
      key(&kKeyEsc, event, kEscByte, out);
      return;
    case 13:
    case kKittyKeypadEnter:
      key(&kKeyReturn, event, "\r", out);
      return;
    case 127:
    case 8:
      key(nullptr, event, "\x08", out);
      return;
    case 9:
      key(nullptr, event, "\t", out);
      return;
    default:
      break;
  }
  if (is_modifier_key(code) || !press) return;
  if (mods & 4) {
    const bool shift = mods & 1;
    if (code == 'c') {
      out.push_back(TermInput{TermInput::Interrupt});
    } else if (code == 'z' || code == 'Z' || code == 'y') {
      TermInput t{TermInput::Edit};
      t.edit = code == 'y' || shift || code == 'Z' ? EditKey::Redo : EditKey::Undo;
      out.push_back(t);
    } else {
      key(nullptr, event, kNoCharByte, out);
    }
    return;
  }
  std::string typed;
  if (n.size() >= 3 && field(n, 2) > 0) {
    // One typed character after another, as if each had come alone.
    for (int cp : n[2])
      if (cp > 0)
        if (auto bytes = unicode_to_sjis(static_cast<char32_t>(cp)))
          key(nullptr, event, *bytes, out);
    return;
  } else if (code >= kKittyFunctionalFirst && code <= kKittyFunctionalLast) {
    typed = kNoCharByte;
  } else if (!(mods & (2 | 8))) {
    // A terminal that sends no text: the key's own character.
    const int cp = (mods & 1) && shifted > 0 ? shifted : code;
    if (cp >= 0x20) {
      if (auto bytes = unicode_to_sjis(static_cast<char32_t>(cp))) typed = *bytes;
    }
  } else {
    typed = kNoCharByte;
  }
  if (!typed.empty()) key(nullptr, event, typed, out);
}

}  // namespace pk::term

#include "hosts/terminal/charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cstdlib>

#include "hosts/terminal/frame.h"
#include "platform/sjis.h"

namespace pk::term {
namespace {

std::string normalised(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return out;
}

const char* iconv_name(Charset c) {
  switch (c) {
    case Charset::EucJp:
      return "EUC-JP";
    case Charset::ShiftJis:
      // The set of the map files, with the NEC and IBM rows.
      return "CP932";
    default:
      return "UTF-8";
  }
}

// A braille cell as one character: the dots of its upper half, its lower
// half, both or none.
char braille_stand_in(char32_t ch) {
  const unsigned dots = ch - 0x2800;
  const bool upper = dots & (0x01 | 0x02 | 0x08 | 0x10);
  const bool lower = dots & (0x04 | 0x20 | 0x40 | 0x80);
  return upper && lower ? ':' : upper ? '\'' : lower ? '.' : ' ';
}

}  // namespace

// A stand-in of the same width for a line piece: its horizontal, vertical
// or crossing stroke.
char box_stand_in(char32_t ch) {
  switch (ch - 0x2500) {
    case 0x00:
    case 0x01:
    case 0x04:
    case 0x05:
    case 0x08:
    case 0x09:
    case 0x4C:
    case 0x4D:
    case 0x50:
      return '-';
    case 0x02:
    case 0x03:
    case 0x06:
    case 0x07:
    case 0x0A:
    case 0x0B:
    case 0x4E:
    case 0x4F:
    case 0x51:
      return '|';
    default:
      return '+';
  }
}

Charset charset_from_codeset(std::string_view codeset) {
  const std::string n = normalised(codeset);
  if (n == "UTF8") return Charset::Utf8;
  if (n == "EUCJP" || n == "UJIS") return Charset::EucJp;
  if (n == "SHIFTJIS" || n == "SJIS" || n == "CP932" || n == "WINDOWS31J" || n == "MSKANJI")
    return Charset::ShiftJis;
  return Charset::Unsupported;
}

Charset charset_from_environment(std::string* name) {
  std::string codeset;
  const char* before = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = before ? before : "C";
  if (std::setlocale(LC_CTYPE, "")) {
    codeset = nl_langinfo(CODESET);
  } else {
    // Not installed: the codeset its name gives is still what the terminal speaks.
    const char* locale = nullptr;
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* v = std::getenv(var);
      if (v && *v) {
        locale = v;
        break;
      }
    }
    const std::string_view l = locale ? locale : "";
    const size_t dot = l.find('.');
    if (dot != std::string_view::npos) codeset = l.substr(dot + 1, l.find('@', dot) - dot - 1);
    if (codeset.empty()) codeset = l.empty() ? "ANSI_X3.4-1968" : std::string(l);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  if (name) *name = codeset;
  return charset_from_codeset(codeset);
}

char32_t jis_form_of(char32_t ch) {
  switch (ch) {
    case 0xFF5E:
      return 0x301C;  // ～ wave dash
    case 0x2225:
      return 0x2016;  // ∥ double vertical line
    case 0xFF0D:
      return 0x2212;  // － minus
    case 0xFFE0:
      return 0x00A2;  // ￠
    case 0xFFE1:
      return 0x00A3;  // ￡
    case 0xFFE2:
      return 0x00AC;  // ￢
    case 0x2015:
      return 0x2014;  // ― dash
    default:
      return ch;
  }
}

uint16_t euc_to_sjis(uint8_t b1, uint8_t b2) {
  const int j1 = b1 & 0x7F, j2 = b2 & 0x7F;
  const int lead = (j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0);
  const int trail = j1 & 1 ? j2 + (j2 >= 0x60 ? 0x20 : 0x1F) : j2 + 0x7E;
  return static_cast<uint16_t>(lead << 8 | trail);
}

Transcoder::Transcoder(Charset target) : target_(target) {
  if (target_ == Charset::EucJp || target_ == Charset::ShiftJis) {
    iconv_t cd = iconv_open(iconv_name(target_), "UTF-8");
    if (cd != reinterpret_cast<iconv_t>(-1)) cd_ = cd;
  }
}

Transcoder::~Transcoder() {
  if (cd_) iconv_close(static_cast<iconv_t>(cd_));
}

const std::string& Transcoder::glyph(char32_t ch) {
  auto it = cache_.find(ch);
  if (it != cache_.end()) return it->second;
  std::string out;
  for (char32_t form : {ch, jis_form_of(ch)}) {
    if (!cd_ || !out.empty()) break;
    std::string in = encode_utf8(form);
    char buf[16];
    char* src = in.data();
    size_t src_left = in.size();
    char* dst = buf;
    size_t dst_left = sizeof buf;
    iconv(static_cast<iconv_t>(cd_), nullptr, nullptr, nullptr, nullptr);
    const bool done = iconv(static_cast<iconv_t>(cd_), &src, &src_left, &dst, &dst_left) !=
                          static_cast<size_t>(-1) &&
                      src_left == 0;
    // JIS X 0212 (after SS3) is a set few EUC-JP terminals can show.
    if (done && !(target_ == Charset::EucJp && static_cast<uint8_t>(buf[0]) == 0x8F))
      out.assign(buf, sizeof buf - dst_left);
  }
  if (out.empty()) {
    if (ch >= 0x2500 && ch <= 0x257F) {
      out = box_stand_in(ch);
    } else if (ch >= 0x2800 && ch <= 0x28FF) {
      out = braille_stand_in(ch);
    } else if (is_wide(ch) || is_unsure_width(ch)) {
      // Two cells: where the Japanese sets are drawn, ambiguous ones are wide.
      // The geta mark, long used in Japanese printing for a missing glyph.
      out = target_ == Charset::EucJp ? "\xa2\xae" : "\x81\xac";
    } else {
      out = "?";
    }
  }
  return cache_.emplace(ch, std::move(out)).first->second;
}

void Transcoder::convert(std::string_view utf8, std::string& out) {
  if (target_ == Charset::Utf8 || target_ == Charset::Unsupported) {
    out.append(utf8);
    return;
  }
  size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    if (b < 0x80) {
      // Escapes and ASCII are the same in every set here.
      size_t j = i + 1;
      while (j < utf8.size() && static_cast<uint8_t>(utf8[j]) < 0x80) ++j;
      out.append(utf8.substr(i, j - i));
      i = j;
      continue;
    }
    out += glyph(next_utf8(utf8, i));
  }
}

}  // namespace pk::term

/*
 * Gathers the bytes of one paste over as many reads as it takes, matching the end mark byte by
 * byte, then converts the text to UTF-8 and appends it as a single event. A paste starts with
 * open(), and take() closes the reader itself when the mark is complete. Converting only then
 * means a character split between two reads is whole again.
 */
#include "hosts/terminal/paste_reader.h"

#include "hosts/terminal/input_decoder.h"
#include "platform/sjis.h"

namespace pk::term {
namespace {

constexpr std::string_view kEndMark = "\x1b[201~";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

void append_pair(std::string& out, uint16_t sjis_code) {
  const std::string utf8 = sjis_pair_to_utf8(sjis_code);
  out += utf8.empty() ? std::string(kReplacement) : utf8;
}

void append_single(std::string& out, uint8_t b) {
  const std::string utf8 = b < 0x80 ? std::string(1, static_cast<char>(b)) : sjis_single_to_utf8(b);
  out += utf8.empty() ? std::string(kReplacement) : utf8;
}

std::string euc_as_utf8(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    // Past the end this gives 0, which fails the trail byte tests below, so a character cut off at
    // the end becomes a replacement.
    const auto next = [&](size_t k) {
      return i + k < s.size() ? static_cast<uint8_t>(s[i + k]) : uint8_t{0};
    };
    if (b < 0x80) {
      out += static_cast<char>(b);
      i += 1;
    } else if (b == 0x8E && next(1) >= 0xA1 && next(1) <= 0xDF) {
      append_single(out, next(1));
      i += 2;
    } else if (b >= 0xA1 && b != 0xFF && next(1) >= 0xA1 && next(1) != 0xFF) {
      append_pair(out, euc_to_sjis(b, next(1)));
      i += 2;
    } else {
      // JIS X 0212 after SS3, or a broken character: nothing a block takes.
      out += kReplacement;
      // A broken character costs one byte, so the byte after it is looked at afresh: A4 41 gives
      // U+FFFD and then "A".
      i += b == 0x8F && next(1) >= 0xA1 && next(2) >= 0xA1 ? 3 : 1;
    }
  }
  return out;
}

std::string sjis_as_utf8(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    if (is_sjis_lead(b) && i + 1 < s.size()) {
      append_pair(out, static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(s[i + 1])));
      i += 2;
    } else {
      append_single(out, b);
      i += 1;
    }
  }
  return out;
}

}  // namespace

std::string pasted_as_utf8(std::string_view bytes, Charset charset) {
  switch (charset) {
    case Charset::EucJp:
      return euc_as_utf8(bytes);
    case Charset::ShiftJis:
      return sjis_as_utf8(bytes);
    default:
      return std::string(bytes);  // UTF-8 already; the editor checks it
  }
}

void PasteReader::open() {
  open_ = true;
  bytes_.clear();
  matched_ = 0;
  cut_short_ = false;
}

size_t PasteReader::take(std::string_view s, Charset charset, std::vector<TermInput>& out) {
  auto keep = [&](std::string_view part) {
    if (cut_short_) return;
    // A part that would pass the limit is dropped whole, and so is everything after it: what is
    // kept is an unbroken beginning of the paste.
    if (bytes_.size() + part.size() > kMaxPasteBytes) {
      cut_short_ = true;
      return;
    }
    bytes_.append(part);
  };
  for (size_t i = 0; i < s.size(); ++i) {
    // matched_ outlives the call, so a mark split between two reads is still recognised.
    if (s[i] == kEndMark[matched_]) {
      if (++matched_ < kEndMark.size()) continue;
      TermInput t{TermInput::Paste};
      t.pasted = pasted_as_utf8(bytes_, charset);
      t.whole = !cut_short_;
      out.push_back(std::move(t));
      open_ = false;
      bytes_.clear();
      bytes_.shrink_to_fit();
      matched_ = 0;
      // Bytes behind the mark are not consumed; they are the caller's to decode as ordinary input.
      return i + 1;
    }
    // The end mark's first byte is in it only once, so a mark broken off
    // by another byte is text, and that byte may start the mark again.
    keep(kEndMark.substr(0, matched_));
    matched_ = 0;
    if (s[i] == kEndMark[0]) {
      matched_ = 1;
    } else {
      keep(s.substr(i, 1));
    }
  }
  return s.size();
}

}  // namespace pk::term

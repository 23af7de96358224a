// Bracketed paste: what a terminal sends between "\e[200~" and "\e[201~"
// is pasted text, never keys or mouse reports, however the reads cut it.
// The reader keeps the text and the part of an end mark a read broke off,
// and hands the whole paste over as UTF-8 once the end mark is in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/charset.h"

namespace pk::term {

struct TermInput;

class PasteReader {
 public:
  // More than any block can take; a longer paste is kept only this far and
  // handed over as cut short.
  static constexpr size_t kMaxPasteBytes = 1 << 20;

  // The start mark has come: what follows is text.
  void open();
  bool is_open() const { return open_; }
  // Takes the bytes of the open paste from the start of `s`, up to and
  // including its end mark; returns how many it took (all of `s` while the
  // end mark has not come). At the end mark the paste goes to `out`.
  size_t take(std::string_view s, Charset charset, std::vector<TermInput>& out);

 private:
  std::string bytes_;
  size_t matched_ = 0;  // bytes of the end mark seen so far
  bool open_ = false;
  bool cut_short_ = false;
};

// Pasted bytes in the terminal's set as UTF-8; what has no character in
// Unicode becomes U+FFFD, which no block takes.
std::string pasted_as_utf8(std::string_view bytes, Charset charset);

}  // namespace pk::term

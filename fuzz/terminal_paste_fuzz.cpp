// A paste cut into two reads at every byte boundary, and in reads of any
// size: whatever its bytes look like (mouse reports, keys, Ctrl+C, a start
// mark), the decoder yields exactly one paste holding them all, and never
// a key, a click or a report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/input_decoder.h"

namespace {

using pk::term::InputDecoder;
using pk::term::TermInput;

constexpr std::string_view kStart = "\x1b[200~", kEnd = "\x1b[201~";

void expect_only_the_paste(const std::vector<TermInput>& events, const std::string& text) {
  if (events.size() != 1 || events[0].kind != TermInput::Paste || !events[0].whole ||
      events[0].pasted != text)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 512) return 0;
  const size_t chunk = data[0] % 8 + 1;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The text of a paste cannot hold its own end mark.
  for (size_t at; (at = text.find(kEnd)) != std::string::npos;) text.erase(at, kEnd.size());
  const std::string bytes = std::string(kStart) + text + std::string(kEnd);

  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    InputDecoder d;
    std::vector<TermInput> events;
    d.feed(std::string_view(bytes).substr(0, cut), 0, events);
    // Once the start mark is in, the ESC time-out may pass between the
    // reads: a paste waits it out.
    if (cut >= kStart.size()) d.expire(InputDecoder::kEscTimeoutMs, events);
    d.feed(std::string_view(bytes).substr(cut), InputDecoder::kEscTimeoutMs, events);
    expect_only_the_paste(events, text);
    if (d.pending()) std::abort();
  }
  InputDecoder d;
  std::vector<TermInput> events;
  for (size_t i = 0; i < bytes.size(); i += chunk)
    d.feed(std::string_view(bytes).substr(i, chunk), 0, events);
  expect_only_the_paste(events, text);
  return 0;
}

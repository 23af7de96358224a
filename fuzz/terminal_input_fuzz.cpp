// Terminal input in reads of any size: the decoder must never read past what
// it was given, never keep more than one cut-off sequence, and everything it
// produces must be safe to hand to the machine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "hosts/terminal/input_decoder.h"
#include "hosts/terminal/input_sink.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = data[0] % 16 + 1;
  ++data;
  --size;
  pk::Machine m;
  pk::term::InputDecoder decoder;
  decoder.set_key_events(chunk % 2 == 0);
  // Every character set a terminal may type in.
  decoder.set_charset(chunk % 3 == 0   ? pk::term::Charset::EucJp
                      : chunk % 3 == 1 ? pk::term::Charset::ShiftJis
                                       : pk::term::Charset::Utf8);
  pk::term::InputSink sink;
  std::vector<pk::term::TermInput> events;
  int64_t now = 0;
  for (size_t i = 0; i < size; i += chunk) {
    events.clear();
    const std::string_view part(reinterpret_cast<const char*>(data) + i, std::min(chunk, size - i));
    decoder.feed(part, now, events);
    if (part[0] == 'T') decoder.expire(now += pk::term::InputDecoder::kEscTimeoutMs, events);
    for (const auto& e : events) {
      if (e.kind == pk::term::TermInput::Text && (e.sjis.empty() || e.sjis.size() > 2))
        std::abort();
      if (e.kind == pk::term::TermInput::Move && (e.col < 0 || e.row < 0)) std::abort();
      sink.apply(m, e, now);
    }
    sink.release_expired(m, now += 5);
    m.mouse_read();
    m.key_sense(0);
  }
  events.clear();
  decoder.expire(now + pk::term::InputDecoder::kEscTimeoutMs, events);
  // A paste left open waits longer for its end mark; then nothing is left.
  decoder.expire(now + pk::term::InputDecoder::kPasteTimeoutMs, events);
  if (decoder.pending()) std::abort();  // the timeouts settle everything
  return 0;
}

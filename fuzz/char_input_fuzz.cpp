// Typed bytes into character input: whatever a host's keyboard or input
// method delivers, the line input and the sheet writer must stay inside the
// sheet's store and never read past the typed line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "core/char_input.h"
#include "core/editor.h"
#include "editor/whole_editor.h"
#include "platform/host.h"

namespace {

// Types the whole input at the first read of the keyboard, then a Return
// at every further read, so the line always ends.
class TypingHost : public pk::Host {
 public:
  explicit TypingHost(std::string bytes) : typed(std::move(bytes)) {}
  void pump(pk::Machine& m, bool wants_input) override {
    if (!wants_input) return;
    m.host_type(sent ? std::string("\r") : typed);
    sent = true;
  }
  void present(pk::Machine&) override {}
  void wait(pk::Machine&, int) override {}

 private:
  std::string typed;
  bool sent = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  pk::Machine machine;
  pk::WholeEditor ed(machine);
  ed.sheet.top_line = 1 + data[0] % pk::kTopLineMax;
  ed.mouse.cell.row = static_cast<uint8_t>(pk::kWindowFirstRow + data[1] % pk::kWindowRows);
  ed.mouse.cell.col = static_cast<uint8_t>(data[2] % pk::kSheetCols);
  TypingHost host(std::string(reinterpret_cast<const char*>(data + 3), size - 3));
  machine.attach(&host);
  pk::character_input(ed);
  return 0;
}

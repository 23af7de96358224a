// Any bytes as the parts file: browsing it with 呼出し, choosing a part and
// pasting it must stay inside the paste buffer, the screen and the sheet,
// and the call must end whatever the file holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/editor.h"
#include "editor/whole_editor.h"
#include "files/parts_library.h"
#include "platform/dos_files.h"
#include "platform/host.h"
#include "tools/paste_block.h"

namespace {

struct ScriptDone {};

// Feeds one mouse event at each read of input; past the script's end the
// session is over.
class ClickHost : public pk::Host {
 public:
  void add(int row, int col, int button, bool down) {
    script.push_back({pk::MouseEvent::Move, col * 8 + 4, row * 16 + 8});
    pk::MouseEvent b{pk::MouseEvent::Button};
    b.button = button;
    b.down = down;
    script.push_back(b);
  }
  void click(int row, int col, int button = 0) {
    add(row, col, button, true);
    add(row, col, button, false);
  }
  void pump(pk::Machine& m, bool wants_input) override {
    if (!wants_input || !m.mouse.queue.empty()) return;
    if (script.empty()) throw ScriptDone{};
    m.mouse.queue.push_back(script.front());
    script.pop_front();
  }
  void present(pk::Machine&) override {}
  void wait(pk::Machine&, int) override {}

 private:
  std::deque<pk::MouseEvent> script;
};

// The run's folder, removed when the fuzzer ends (libFuzzer leaves through
// exit()), so a run leaves nothing in /tmp.
char g_parts_dir[] = "/tmp/plotkit-parts-fuzz-XXXXXX";

void remove_parts_dir() {
  std::error_code ignored;
  std::filesystem::remove_all(g_parts_dir, ignored);
}

const std::string& parts_dir() {
  static const std::string dir = [] {
    if (!::mkdtemp(g_parts_dir)) std::abort();
    std::atexit(remove_parts_dir);
    return std::string(g_parts_dir);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  {
    // Short inputs are padded to whole records now and then, so that the
    // record's fields are what the fuzzer varies.
    std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t records = data[0] >> 4 & 3;
    if (bytes.size() < records * 2404) bytes.resize(records * 2404, '\0');
    std::ofstream f(parts_dir() + "/plotkit.prt", std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  pk::Machine machine;
  pk::WholeEditor ed(machine);
  machine.dos().map_drive('P', parts_dir());
  ed.startup.parts_path = "P:\\plotkit.prt";
  ClickHost host;
  machine.attach(&host);
  for (int i = 0; i < data[0] % 4; ++i) host.click(24, 30);  // 次パーツ
  host.click(24, 15);                                        // パーツ決定
  host.click(10, 10);                                        // acknowledges a message instead
  try {
    pk::call_user_part(ed);
  } catch (const ScriptDone&) {
  }
  // The paste, its corner anywhere in the window.
  const int row = pk::kWindowFirstRow + data[1] % pk::kWindowRows;
  const int col = data[1] % pk::kSheetCols;
  host.add(row, col, 1, true);
  host.add(row, col, 1, false);
  ed.mouse.cell = {.row = static_cast<uint8_t>(row), .col = static_cast<uint8_t>(col)};
  try {
    pk::paste_block(ed);
  } catch (const ScriptDone&) {
  }
  return 0;
}

// The house's arrows, read from the #include lines of src/: the platform at
// the bottom, the core on it, the four subsystems on the core, the
// composition (editor/) on the subsystems, the program on top; the hosts see
// the platform only. The core includes no subsystem, and two subsystems never
// include each other: what both need lives in the core, and they reach each
// other only through the dispatch table that the composition fills.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "editor/whole_editor.h"

namespace pk::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceRoot = fs::path(PLOTKIT_TEST_DATA) / ".." / ".." / "src";

const std::set<std::string> kSubsystems = {"stamping", "tools", "files", "colour"};

std::string folder_of(const std::string& path) { return path.substr(0, path.find('/')); }

// Whether `from` (a file under src/) may include `to` (as its #include names it).
bool arrow_allowed(const std::string& from, const std::string& to) {
  const std::string a = folder_of(from), b = folder_of(to);
  if (a == b) return true;
  if (a == "app") return true;
  if (a == "hosts") return b == "platform";
  if (a == "platform") return false;
  if (a == "core") return b == "platform";
  if (kSubsystems.contains(a)) return b == "core" || b == "platform";
  if (a == "editor") return b == "core" || b == "platform" || kSubsystems.contains(b);
  return false;
}

struct Arrow {
  std::string from, to;
};

// Every quoted include of the tree's sources and headers.
std::vector<Arrow> include_arrows() {
  std::vector<Arrow> arrows;
  for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot)) {
    const fs::path& p = entry.path();
    if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
    const std::string from = fs::relative(p, kSourceRoot).generic_string();
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) {
      const std::string directive = "#include \"";
      const size_t at = line.find(directive);
      if (at == std::string::npos || line.find_first_not_of(" \t") != at) continue;
      const size_t start = at + directive.size(), end = line.find('"', start);
      if (end != std::string::npos) arrows.push_back({from, line.substr(start, end - start)});
    }
  }
  return arrows;
}

TEST(IncludeLayers, TheRuleKnowsTheHouse) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  const Case cases[] = {
      {"core/sheet.cpp", "platform/machine.h", true},
      {"core/sheet.cpp", "core/sheet.h", true},
      {"tools/palette.cpp", "core/editor.h", true},
      {"files/text_load.cpp", "platform/sjis.h", true},
      {"app/main.cpp", "hosts/common/session.h", true},
      {"app/main.cpp", "files/map_format.h", true},
      {"app/main.cpp", "editor/whole_editor.h", true},
      {"hosts/terminal/renderer.cpp", "platform/machine.h", true},
      {"editor/tool_table.cpp", "tools/palette.h", true},
      {"editor/whole_editor.h", "tools/palette_state.h", true},
      {"editor/whole_editor.h", "core/editor.h", true},
      // Two subsystems, either way round.
      {"tools/palette.cpp", "colour/colour_panel.h", false},
      {"colour/colour_panel.cpp", "tools/palette_box.h", false},
      {"files/parts_library.cpp", "tools/cut.h", false},
      {"stamping/engine.cpp", "files/map_format.h", false},
      // The core up into a subsystem, even for a state record.
      {"core/main_loop.cpp", "tools/cut.h", false},
      {"core/editor.h", "tools/palette.h", false},
      {"core/editor.h", "tools/palette_state.h", false},
      {"core/tool_table.cpp", "tools/palette.h", false},
      {"core/tool_dispatch.cpp", "stamping/stamping.h", false},
      // The core and the subsystems stay below the composition.
      {"core/startup.cpp", "editor/tool_table.h", false},
      {"tools/palette.cpp", "editor/whole_editor.h", false},
      {"files/text_load.cpp", "editor/tool_table.h", false},
      {"editor/tool_table.cpp", "hosts/common/session.h", false},
      {"editor/whole_editor.cpp", "app/render.h", false},
      // Hosts and the platform stay below the editor.
      {"hosts/terminal/renderer.cpp", "core/editor.h", false},
      {"hosts/terminal/renderer.cpp", "editor/whole_editor.h", false},
      {"hosts/window/window_host.cpp", "app/render.h", false},
      {"platform/machine.cpp", "core/sheet.h", false},
      {"platform/machine.cpp", "hosts/common/session.h", false},
      {"core/startup.cpp", "app/render.h", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(arrow_allowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

TEST(IncludeLayers, NoIncludeRunsAgainstTheLayers) {
  const std::vector<Arrow> arrows = include_arrows();
  ASSERT_GT(arrows.size(), 100u) << "no sources read under " << kSourceRoot;
  std::string wrong;
  for (const Arrow& a : arrows)
    if (!arrow_allowed(a.from, a.to)) wrong += "\n  " + a.from + " -> " + a.to;
  EXPECT_TRUE(wrong.empty()) << "includes against the layers:" << wrong;
}

}  // namespace
}  // namespace pk::test

// The house's arrows, read from the #include lines of src/ and from the
// libraries the top CMakeLists.txt links: the platform at the bottom, the
// core on it, the four subsystems on the core, the composition (editor/) on
// the subsystems, the program on top. The core includes no subsystem, and
// two subsystems never include each other: what both need lives in the
// core, and they reach each other only through the dispatch table that the
// composition fills. Each host folder sees the platform and hosts/common
// only, never another host, and no host library links the editor or the app.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pk::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceRoot = fs::path(PLOTKIT_TEST_DATA) / ".." / ".." / "src";

const std::set<std::string> kSubsystems = {"stamping", "tools", "files", "colour"};

// The folder that is one layer: the top folder, and under hosts/ each host's
// own ("hosts/terminal", "hosts/common").
std::string folder_of(const std::string& path) {
  const size_t slash = path.find('/');
  const std::string top = path.substr(0, slash);
  if (top != "hosts" || slash == std::string::npos) return top;
  return path.substr(0, path.find('/', slash + 1));
}

// Whether `from` (a file under src/) may include `to` (as its #include names it).
bool arrow_allowed(const std::string& from, const std::string& to) {
  const std::string a = folder_of(from), b = folder_of(to);
  if (a == b) return true;
  if (a == "app") return true;
  if (a == "hosts/common") return b == "platform";
  if (a.starts_with("hosts/")) return b == "platform" || b == "hosts/common";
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
      // A host sees what the hosts share, never another host.
      {"hosts/terminal/pixels/sixel_encoder.cpp", "hosts/terminal/base64.h", true},
      {"hosts/browser/browser_host.cpp", "hosts/common/window_title.h", true},
      {"hosts/window/window_host.cpp", "hosts/common/compositor.h", true},
      {"hosts/browser/browser_host.cpp", "hosts/window/window_title.h", false},
      {"hosts/window/window_session.cpp", "hosts/terminal/tty.h", false},
      {"hosts/common/session.cpp", "hosts/terminal/terminal_host.h", false},
      {"hosts/headless/headless_host.cpp", "hosts/window/window_host.h", false},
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

// ---- the libraries ----

// What each library of the top CMakeLists.txt is. A library it does not
// name here fails the test, so a new one is given its place.
enum class Layer { Platform, Editor, Host, App };
const std::map<std::string, Layer> kLibraryLayers = {
    {"plotkit_platform", Layer::Platform},
    {"plotkit_editor", Layer::Editor},
    {"plotkit_host_common", Layer::Host},
    {"plotkit_hosts", Layer::Host},
    {"plotkit_compositor", Layer::Host},
    {"plotkit_pixels", Layer::Host},
    {"plotkit_pixels_module", Layer::Host},
    {"plotkit_window", Layer::Host},
    {"plotkit_window_module", Layer::Host},
    {"plotkit_app", Layer::App},
    {"plotkit_picture", Layer::App},
    {"plotkit_picture_module", Layer::App},
};

// The layers a library of each layer may link, itself and all below.
bool link_allowed(Layer from, Layer to) {
  switch (from) {
    case Layer::Platform:
      return to == Layer::Platform;
    case Layer::Editor:
    case Layer::Host:
      return to == Layer::Platform || to == from;
    case Layer::App:
      return true;
  }
  return false;
}

struct LinkGraph {
  std::set<std::string> libraries;                      // add_library
  std::map<std::string, std::set<std::string>> links;  // target_link_libraries, of ours only
};

// The libraries and links of a CMakeLists.txt's text; comments skipped.
LinkGraph link_graph(const std::string& cmake) {
  std::string text;
  std::istringstream lines(cmake);
  for (std::string line; std::getline(lines, line);) text += line.substr(0, line.find('#')) + "\n";
  LinkGraph g;
  const std::regex command(R"((add_library|target_link_libraries)\s*\(([^)]*)\))");
  for (std::sregex_iterator it(text.begin(), text.end(), command), end; it != end; ++it) {
    std::istringstream args((*it)[2].str());
    std::string target, word;
    args >> target;
    if ((*it)[1] == "add_library") {
      g.libraries.insert(target);
      continue;
    }
    while (args >> word)
      if (word.starts_with("plotkit_")) g.links[target].insert(word);
  }
  return g;
}

// Every library a library reaches through its links, itself left out.
std::set<std::string> reached(const LinkGraph& g, const std::string& from) {
  std::set<std::string> seen;
  std::vector<std::string> todo = {from};
  while (!todo.empty()) {
    const std::string at = todo.back();
    todo.pop_back();
    if (!g.links.contains(at)) continue;
    for (const std::string& to : g.links.at(at))
      if (seen.insert(to).second) todo.push_back(to);
  }
  return seen;
}

// What is wrong with a graph: a library of no known layer, or one that
// reaches a library above its layer (directly or through another).
std::string link_faults(const LinkGraph& g) {
  std::string wrong;
  for (const std::string& lib : g.libraries) {
    const auto layer = kLibraryLayers.find(lib);
    if (layer == kLibraryLayers.end()) {
      wrong += "\n  " + lib + ": a library of no known layer";
      continue;
    }
    for (const std::string& to : reached(g, lib)) {
      const auto to_layer = kLibraryLayers.find(to);
      if (to_layer != kLibraryLayers.end() && !link_allowed(layer->second, to_layer->second))
        wrong += "\n  " + lib + " -> " + to;
    }
  }
  return wrong;
}

TEST(IncludeLayers, TheLinkRuleKnowsTheHouse) {
  const char* sound = R"(
    add_library(plotkit_platform STATIC a.cpp)
    add_library(plotkit_host_common STATIC b.cpp)
    target_link_libraries(plotkit_host_common PUBLIC plotkit_platform Threads::Threads)
    add_library(plotkit_window STATIC c.cpp)
    target_link_libraries(plotkit_window PUBLIC plotkit_host_common
                          SDL2::SDL2)  # plotkit_app in a comment is no link
    add_library(plotkit_app STATIC d.cpp)
    target_link_libraries(plotkit_app PUBLIC plotkit_window)
  )";
  EXPECT_EQ(link_faults(link_graph(sound)), "");
  struct Case {
    const char* cmake;
    const char* fault;
  };
  const Case cases[] = {
      // A host library linking the app, directly or through another library.
      {"add_library(plotkit_window STATIC c.cpp)\n"
       "target_link_libraries(plotkit_window PUBLIC plotkit_app)",
       "plotkit_window -> plotkit_app"},
      {"add_library(plotkit_compositor STATIC c.cpp)\n"
       "add_library(plotkit_window STATIC w.cpp)\n"
       "target_link_libraries(plotkit_compositor PUBLIC plotkit_picture)\n"
       "target_link_libraries(plotkit_window PRIVATE plotkit_compositor)",
       "plotkit_window -> plotkit_picture"},
      {"add_library(plotkit_hosts STATIC c.cpp)\n"
       "target_link_libraries(plotkit_hosts PUBLIC plotkit_editor)",
       "plotkit_hosts -> plotkit_editor"},
      {"add_library(plotkit_editor STATIC c.cpp)\n"
       "target_link_libraries(plotkit_editor PUBLIC plotkit_hosts)",
       "plotkit_editor -> plotkit_hosts"},
      {"add_library(plotkit_platform STATIC c.cpp)\n"
       "target_link_libraries(plotkit_platform PUBLIC plotkit_editor)",
       "plotkit_platform -> plotkit_editor"},
      {"add_library(plotkit_gadgets STATIC c.cpp)", "plotkit_gadgets: a library of no known layer"},
  };
  for (const Case& c : cases)
    EXPECT_NE(link_faults(link_graph(c.cmake)).find(c.fault), std::string::npos) << c.cmake;
}

TEST(IncludeLayers, NoHostLibraryLinksTheEditorOrTheApp) {
  std::ifstream in(kSourceRoot / ".." / "CMakeLists.txt");
  ASSERT_TRUE(in) << "no CMakeLists.txt beside " << kSourceRoot;
  const LinkGraph g = link_graph(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_TRUE(g.libraries.contains("plotkit_window")) << "the window's library is not read";
  ASSERT_TRUE(g.links.contains("plotkit_window")) << "the window's links are not read";
  EXPECT_EQ(link_faults(g), "") << "links against the layers:";
}

}  // namespace
}  // namespace pk::test

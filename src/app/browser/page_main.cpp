// plotkit in a web page: the drive is mounted from the browser's storage,
// then the editor runs on the page, session after session: 終　了 ends one
// and the page offers the next; a map opened from the computer starts a
// new one that loads it, as a map named on the command line is loaded.
#include <emscripten.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/render_sheet.h"
#include "core/editor.h"
#include "core/info_file.h"
#include "core/sheet.h"
#include "core/startup.h"
#include "editor/whole_editor.h"
#include "files/map_format.h"
#include "hosts/browser/browser_host.h"
#include "hosts/browser/page_bridge.h"
#include "hosts/common/host_setup.h"
#include "hosts/common/recovery.h"
#include "hosts/common/screen_dump.h"
#include "hosts/common/session.h"
#include "platform/dos_files.h"
#include "platform/host_names.h"
#include "platform/machine.h"

namespace {

// The program's drive, kept in the browser's storage: the maps, the
// settings, the parts and the recovery copies all live in it.
constexpr const char* kDriveDir = "/plotkit";

// The machine of the session that runs, for the page to read its screen.
pk::Machine* g_machine = nullptr;

int64_t clock_ms() { return static_cast<int64_t>(pk::web::now_ms()); }

// Copies left by earlier visits, as paths the editor can open.
void name_kept_copies() {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e :
       fs::directory_iterator(std::string(kDriveDir) + "/" + pk::RecoveryKeeper::kFolder, ec))
    if (e.is_regular_file(ec) && e.path().extension() == ".txt")
      names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string list;
  for (const std::string& n : names)
    list += std::string(pk::RecoveryKeeper::kFolder) + "/" + n + "\n";
  pk::web::list_recovery_copies(list);
}

enum class SessionEnd { Ended, Open };

// The map of a link on the sheet of a new start: read as the load reads a
// file, but nameless and not taken as saved, so the exit offers to save it.
void put_link_map(pk::Editor& ed, const std::string& bytes) {
  size_t at = 0;
  pk::read_map_text(ed.sheet, pk::map_read_budget(static_cast<long>(bytes.size())), [&]() -> int {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : -1;
  });
  ed.sheet.top_line = 1;
  pk::refresh_edit_window(ed);
}

// What the session after this one opens.
struct NextMap {
  std::string dos_name;    // a map in the drive (Shift_JIS)
  std::string link_bytes;  // or a map from a link
};

// One run of the editor, with `map` as its map. Sets *next to the map the
// user opened when that ended it.
SessionEnd run_once(const NextMap& map, NextMap* next) {
  const std::string& dos_name = map.dos_name;
  pk::Machine m;
  pk::HostEnvironment env;
  env.home = kDriveDir;
  env.working_dir = kDriveDir;
  std::string error;
  std::vector<std::string> tail;
  if (!dos_name.empty()) tail.push_back(pk::sjis_name_to_utf8(dos_name).value_or(""));
  if (!pk::configure_machine(m, env, tail, &error)) {
    pk::web::show_notice(error);
    tail.clear();
    pk::configure_machine(m, env, tail, &error);
  }
  // A page has a mouse of two buttons, and no programs to run.
  m.host_mouse_present(true, 2);
  m.host_set_programs_available(false);
  auto editor = std::make_unique<pk::WholeEditor>(m);
  g_machine = &m;
  struct Forget {
    ~Forget() { g_machine = nullptr; }
  } forget;
  pk::RecoveryKeeper* keeper = nullptr;
  // A tab is closed without the exit: what it would keep is kept when the
  // page is hidden, the unsaved edits and the settings.
  pk::web::PageHooks hooks;
  hooks.on_hidden = [&] {
    if (keeper) keeper->keep_now();
    pk::keep_info_file(*editor);
  };
  hooks.picture = [&] {
    return pk::render_sheet(pk::map_file_bytes(editor->sheet), pk::RenderLook{editor->settings, true});
  };
  hooks.put_link_map = [&](const std::string& bytes) { put_link_map(*editor, bytes); };
  pk::web::BrowserHost host(kDriveDir, std::move(hooks), map.link_bytes);
  const auto body = [&] {
    // The keeper of unsaved edits stands in front of the page, as in
    // every host; the page keeps a copy at once when it is hidden.
    pk::RecoveryKeeper k(m, kDriveDir, clock_ms);
    keeper = &k;
    int code = 0;
    try {
      code = pk::run_plotkit(*editor);
    } catch (const pk::web::OpenMap&) {
      // The user gave the edits up for the map opened: no copy of them.
      k.finish();
      keeper = nullptr;
      throw;
    } catch (...) {
      k.keep_now();
      keeper = nullptr;
      throw;
    }
    k.finish();
    keeper = nullptr;
    return code;
  };
  pk::web::show_ended(false);
  try {
    pk::run_session(m, host, pk::SessionOptions{}, nullptr, body);
  } catch (const pk::web::OpenMap& open) {
    *next = NextMap{open.dos_name, open.link_bytes};
    return SessionEnd::Open;
  } catch (const std::exception& e) {
    // The edits are kept as a recovery copy already; the page says what
    // went wrong and offers a new start, as the shell would.
    pk::web::show_notice(std::string("plotkit stopped: ") + e.what());
  }
  pk::web::set_unsaved(false);
  return SessionEnd::Ended;
}

// After 終　了: the page offers a new session, or a map opened meanwhile.
NextMap wait_for_next_session() {
  pk::web::show_ended(true);
  pk::Machine m;
  pk::HostEnvironment env;
  env.home = kDriveDir;
  env.working_dir = kDriveDir;
  std::string error;
  pk::configure_machine(m, env, {}, &error);
  for (;;) {
    pk::web::wait_for_event(-1);
    for (pk::web::PageEvent e = pk::web::next_event(); e.kind != pk::web::PageEvent::None;
         e = pk::web::next_event()) {
      if (e.kind == pk::web::PageEvent::Restart) return {};
      if (e.kind == pk::web::PageEvent::DiscardKept) {
        if (const std::string name = pk::web::kept_copy_name(e.text); !name.empty())
          m.dos().remove(name);
      }
      if (e.kind == pk::web::PageEvent::OpenKept) {
        if (std::string name = pk::web::kept_copy_name(e.text); !name.empty()) return {name, {}};
      }
      if (e.kind == pk::web::PageEvent::Open) {
        const std::string bytes = pk::web::take_event_bytes(e.a);
        const std::string name = pk::web::copy_into_drive(m, e.text, bytes, &error);
        if (!name.empty()) return {name, {}};
        pk::web::show_notice(error);
      }
      if (e.kind == pk::web::PageEvent::OpenLink) return {{}, pk::web::take_event_bytes(e.a)};
    }
  }
}

}  // namespace

// The text screen as UTF-8 lines, as a person reads it: what the page's
// tests look at, and what a screen reader could be given.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plotkit_screen_text() {
  static std::string text;
  text = g_machine ? pk::screen_dump(*g_machine) : std::string();
  return text.c_str();
}

int main() {
  pk::web::mount_drive(kDriveDir);
  name_kept_copies();
  NextMap map;
  for (;;) {
    NextMap next;
    if (run_once(map, &next) == SessionEnd::Open) {
      map = next;
      continue;
    }
    map = wait_for_next_session();
  }
}

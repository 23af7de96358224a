// plotkit: read the host's command line, set up the machine, pick a host
// and run the editor on it.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/map_convert.h"
#include "app/render_module.h"
#include "core/editor.h"
#include "core/startup.h"
#include "editor/whole_editor.h"
#include "hosts/common/host_setup.h"
#include "hosts/common/recovery.h"
#include "hosts/terminal/pixels/pixel_module.h"
#include "hosts/terminal/terminal_session.h"
#include "hosts/window/window_module.h"
#include "platform/dos_files.h"
#include "platform/machine.h"

namespace {

// Printed both after a refusal and at the top of the help. It has to end with a line break, since
// the refusal puts its "Try" line straight behind it.
constexpr const char* kSynopsis =
    "usage: plotkit [host options] [/M] [map file]\n"
    "       plotkit --render [--plain] MAP.txt OUT.png\n"
    "       plotkit --export-utf8 MAP [OUT]\n"
    "       plotkit --import-utf8 [IN [MAP]]\n";

// Follows the synopsis directly, hence the empty first line. The text is written by hand and not
// built from the option table, so a change to an option there has to be carried over here.
constexpr const char* kUsage =
    "\n"
    "A mouse-driven editor for street maps drawn with text characters.\n"
    "\n"
    "host options:\n"
    "  --terminal     run in this terminal (the default when there is one)\n"
    "  --window       run in a window of its own (the default without a terminal)\n"
    "  --grph         GRPH held at start: ruled lines without the analog palette\n"
    "  --mouse        use the terminal's mouse even if it says it has none\n"
    "  --no-mouse     take the terminal as having no mouse\n"
    "  --pixels       show the PC-9801 screen as a picture in a terminal that draws\n"
    "                 sixel or kitty graphics (xterm -ti vt340, mlterm, foot, kitty,\n"
    "                 WezTerm); else text, with the reason on standard error\n"
    "  --pixels=sixel, --pixels=kitty\n"
    "                 the picture in that protocol only\n"
    "  --text         the screen in the terminal's own characters (the default)\n"
    "  -h, --help     show this text\n"
    "  --version      show the version\n"
    "  --render [--plain] MAP OUT\n"
    "                 draw the whole sheet of MAP as the PNG picture OUT, in the\n"
    "                 background colour and ruled lines of the program directory's\n"
    "                 settings (plotkit.usr) as the window shows it; --plain: the\n"
    "                 built-in background without ruled lines; OUT given as -\n"
    "                 is standard output\n"
    "\n"
    "Options may follow the map file; -- ends the options, so a name after it\n"
    "may begin with -.\n"
    "\n"
    "--export-utf8 writes a map file as UTF-8 text, --import-utf8 turns UTF-8\n"
    "text into a map file; a name left out or given as - is standard input\n"
    "or output.\n"
    "\n"
    "clipboard: a range copied or moved with the cut tool's range (and a part\n"
    "called from the library) also goes to the clipboard as UTF-8 text (OSC 52\n"
    "in a terminal: tmux needs set-clipboard on); text pasted while no tool runs\n"
    "(the terminal's paste, Ctrl+V or Shift+Insert in the window) becomes the\n"
    "paste buffer, which the right button stamps.\n"
    "\n"
    "keys: Ctrl+Z undoes the last change to the sheet, Ctrl+Y (or Ctrl+Shift+Z)\n"
    "redoes it, wherever the editor waits for a click. Ctrl+Z does not suspend\n"
    "plotkit; to suspend it, send it SIGTSTP from another shell (kill -TSTP PID).\n"
    "\n"
    "/M inverts the use of the analog palette; the last word names the map\n"
    "file to load.\n"
    "\n"
    "environment: PLOTKIT_HOME (one folder for all of plotkit's files; else the\n"
    "settings and parts go to $XDG_DATA_HOME/plotkit, the recovery copies and\n"
    "backups to $XDG_STATE_HOME/plotkit), PLOTKIT_DRIVES (A=/dir,B=/dir),\n"
    "PLOTKIT_PACE (pause length in per cent), COLORTERM=truecolor or 24bit for\n"
    "24-bit colour (else 256 colours)\n"
    "\n"
    "exit status: 0 done; 1 the editor cannot run, a conversion is refused or an\n"
    "output cannot be written; 2 a wrong command line\n";

using pk::HostChoice;

// Standard output closed and checked, as GNU programs end: a help text
// that went nowhere (a full disk, a closed pipe) is a failure, status 1.
int close_standard_output() {
  // Output to a file usually sits in the buffer until the flush, so a full disk may show only here
  // and not at the printf before. ferror catches a write that failed earlier, and fclose an error
  // reported only on closing.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) || std::fclose(stdout) != 0) {
    std::fprintf(stderr, "plotkit: write error: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

// A variable that is set but empty counts as no display.
bool has_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

// Loads a module of the program and looks up its entry: beside the program
// in the build tree, else from the install prefix. Null, with the reason in
// *error, when neither loads.
void* load_module(const char* file, const char* entry, const std::string& what,
                  std::string* error) {
  std::error_code ec;
  // The link gives the program's real place, where argv[0] may be a bare name found through PATH.
  const auto bin_dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  std::string reasons;
  // For a program in /usr/bin the first try is /usr/bin itself, the second a relative
  // PLOTKIT_MODULE_DIR taken under /usr. The build tree comes first, so a fresh build uses its own
  // modules and not the installed ones.
  for (const auto& path : {bin_dir / file, bin_dir.parent_path() / PLOTKIT_MODULE_DIR / file}) {
    // RTLD_NOW makes a missing function symbol fail here, with a reason to show, instead of at
    // some later call in the middle of a session. RTLD_LOCAL keeps the module's symbols from
    // serving libraries loaded afterwards.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      // dlerror tells of the latest failure only, so its text is taken before the next path is
      // tried.
      reasons += std::string("\n  ") + ::dlerror();
      continue;
    }
    // The handle is deliberately left open on success: the address returned lies inside the
    // module, which has to stay loaded as long as anyone may call it. A module without the entry
    // is closed, and the next path is tried.
    if (void* found = ::dlsym(module, entry)) return found;
    reasons += "\n  " + path.string() + ": no " + entry;
    ::dlclose(module);
  }
  *error = "cannot load " + what + " " + file + ":" + reasons;
  return nullptr;
}

// The pixel output, from its module, for a terminal that draws pictures.
std::unique_ptr<pk::term::ScreenOutput> make_pixel_output(const pk::term::PixelSetup& setup,
                                                          std::string* error) {
  // The cast checks nothing. Only the entry's name ties the two sides together, so the module's
  // function has to have exactly the type PixelModuleEntry.
  const auto make = reinterpret_cast<pk::PixelModuleEntry>(
      load_module(pk::kPixelModuleFile, pk::kPixelModuleEntry, "the pixel output", error));
  if (!make) return nullptr;
  // The module hands over a bare pointer and the unique_ptr takes ownership, ending the object
  // with delete. The code for that is still there because load_module never closes a module it
  // returned an entry from.
  return std::unique_ptr<pk::term::ScreenOutput>(make(setup));
}

pk::WindowModuleEntry load_window_module(std::string* error) {
  return reinterpret_cast<pk::WindowModuleEntry>(
      load_module(pk::kWindowModuleFile, pk::kWindowModuleEntry, "the window host", error));
}

}  // namespace

// Every job but Edit ends inside the switch and returns its own status. Edit goes on below: choose
// the host, load the window module if it is wanted, set up the machine, then run the editor inside
// the host.
int main(int argc, char** argv) {
  using Job = pk::CommandLine::Job;
  pk::CommandLine line = pk::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.job) {
    case Job::Refused:
      std::fprintf(stderr, "plotkit: %s\n%sTry 'plotkit --help' for more information.\n",
                   line.error.c_str(), kSynopsis);
      return 2;
    case Job::Help:
      std::fputs(kSynopsis, stdout);
      std::fputs(kUsage, stdout);
      return close_standard_output();
    case Job::Version:
      std::printf("plotkit %s\n", PLOTKIT_VERSION);
      return close_standard_output();
    case Job::ExportUtf8:
    case Job::ImportUtf8: {
      pk::DosFiles files;
      // Set before the conversion is handed these files, so that it already holds for whatever the
      // conversion writes.
      pk::keep_backups_in_home(files, pk::host_environment_from_process());
      return pk::run_map_conversion(line.job == Job::ExportUtf8 ? pk::MapConversion::ExportUtf8
                                                                : pk::MapConversion::ImportUtf8,
                                    line.args, files);
    }
    case Job::Render: {
      std::string error;
      const auto render_map_file = reinterpret_cast<pk::PictureModuleEntry>(load_module(
          pk::kPictureModuleFile, pk::kPictureModuleEntry, "the picture module", &error));
      // The parser has made sure of exactly two operands. The order of the tests keeps a null
      // entry from being called, and both failures leave their reason in the same string.
      if (!render_map_file ||
          !render_map_file(line.args[0].c_str(), line.args[1].c_str(), line.plain_render, &error)) {
        std::fprintf(stderr, "plotkit: %s\n", error.c_str());
        return 1;
      }
      return 0;
    }
    case Job::Edit:
      break;
  }
  // A reference into line, not a copy: the notice and the recovery folder filled in further down
  // join the settings the parser left there.
  pk::SessionOptions& options = line.options;
  HostChoice choice = line.host;
  if (choice == HostChoice::Unset) {
    // Both ends have to be a terminal. With the output sent to a file the choice falls to the
    // display, or to the refusal if there is none. An explicit --terminal or --window skips this
    // test.
    if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
      choice = HostChoice::Terminal;
    } else if (has_display()) {
      choice = HostChoice::Window;
    } else {
      std::fprintf(stderr,
                   "plotkit: no terminal and no display to show the editor on; run it in a "
                   "terminal or on a desktop\n");
      return 1;
    }
  }
  const std::vector<std::string>& tail = line.args;
  // Null stands for the terminal host; the call further down picks the host by this pointer and no
  // longer by choice.
  pk::WindowModuleEntry run_in_window = nullptr;
  if (choice == HostChoice::Window) {
    std::string error;
    // Loaded before the machine is set up, so a missing module ends the program while the shell's
    // screen is still untouched.
    run_in_window = load_window_module(&error);
    if (!run_in_window) {
      std::fprintf(stderr, "plotkit: %s\n", error.c_str());
      return 1;
    }
  }

  // Declared before the editor that is built on it, so it is destroyed after it.
  pk::Machine machine;
  std::string error;
  const pk::HostEnvironment env = pk::host_environment_from_process();
  // Runs before any host takes the screen, so a refusal can go straight to standard error.
  if (!pk::configure_machine(machine, env, tail, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Shown in a box inside the editor's screen, and said again in the shell
  // once the host has given it back: printed before the start, it would be
  // covered by the editor's screen at once.
  options.start_notice = pk::recovery_start_notice(pk::state_dir(env), env.old_state);
  // The same state directory that was asked for the start notice above.
  options.recovery_home = pk::state_dir(env);
  pk::WholeEditor editor(machine);
  // Stays 1 if an exception cuts the run short, since the assignment in the try block is then
  // never reached.
  int code = 1;
  try {
    // Both hosts get the same body and call the editor through it. It holds the editor by
    // reference, which is sound because the editor outlives the try block. make_pixel_output is
    // passed as a function, so the pixel module is loaded only if the terminal host asks for it.
    const auto body = [&] { return pk::run_plotkit(editor); };
    code = run_in_window ? run_in_window(machine, options, body)
                         : pk::run_in_terminal(machine, options, body, make_pixel_output);
    // Without a mouse the editor shows the driver pages and ends: a start
    // that could not run, whatever the pages' own end says.
    if (!machine.mouse.present) code = 1;
  } catch (const std::exception& e) {
    // The terminal is already given back; say what went wrong in the shell.
    std::fprintf(stderr, "plotkit: %s\n", e.what());
  }
  // Reached after a normal end and after a caught exception alike, so the notice is repeated in
  // the shell either way.
  for (const std::string& notice : options.start_notice)
    std::fprintf(stderr, "%s\n", notice.c_str());
  return code;
}

#include "hosts/common/host_setup.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host_names.h"
#include "platform/machine.h"

namespace pk {
namespace {

bool make_dirs(const std::string& path) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '/') {
      std::string part = path.substr(0, pos);
      if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

}  // namespace

std::string dos_word(const std::string& arg) {
  // "/" is the switch character of the command line, so a path typed the
  // host's way ("maps/town.txt") would lose everything before its last
  // slash. A word that is not a switch of its own ("/M") takes backslashes,
  // which name the same path.
  if (arg.size() == 2 && arg[0] == '/') return arg;
  std::string out = arg;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

void keep_backups_in_home(DosFiles& files, const HostEnvironment& env) {
  make_dirs(env.home);
  files.set_backup_dir(env.home + "/backup");
}

HostEnvironment host_environment_from_process() {
  HostEnvironment env;
  if (const char* h = std::getenv("PLOTKIT_HOME"); h && *h) {
    env.home = h;
  } else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
    env.home = std::string(x) + "/plotkit";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    env.home = std::string(home) + "/.local/share/plotkit";
  } else {
    env.home = ".plotkit";
  }
  if (const char* d = std::getenv("PLOTKIT_DRIVES")) env.drives = d;
  if (const char* p = std::getenv("PLOTKIT_PACE"); p && *p) {
    int v = std::atoi(p);
    if (v >= 0 && v <= 10000) env.pace_percent = v;
  }
  return env;
}

bool configure_machine(Machine& m, const HostEnvironment& env, const std::vector<std::string>& tail,
                       std::string* error) {
  if (!make_dirs(env.home)) {
    *error =
        "plotkit: cannot create the program directory " + env.home + ": " + std::strerror(errno);
    return false;
  }
  // Settings and parts would fail at the exit, silently, inside a file.
  struct stat st;
  if (::stat(env.home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = "plotkit: the program directory " + env.home + " (PLOTKIT_HOME) is not a directory";
    return false;
  }
  DosFiles& files = m.dos();
  files.map_drive(kProgramDrive, env.home);
  keep_backups_in_home(files, env);
  // "A=/dir,B=/other": later entries win, a P entry moves the program drive.
  size_t pos = 0;
  while (pos < env.drives.size()) {
    size_t comma = env.drives.find(',', pos);
    if (comma == std::string::npos) comma = env.drives.size();
    std::string item = env.drives.substr(pos, comma - pos);
    if (item.size() >= 3 && item[1] == '=' && std::isalpha(static_cast<unsigned char>(item[0])))
      files.map_drive(item[0], item.substr(2));
    pos = comma + 1;
  }
  files.set_working_dir(env.working_dir);
  std::string joined;
  std::vector<std::string> words;
  for (size_t i = 0; i < tail.size(); ++i) {
    // The editor's names are Shift_JIS: a word without that form would
    // load or save some other name.
    const auto word = utf8_name_to_sjis(tail[i]);
    if (!word) {
      *error =
          "plotkit: " + tail[i] + ": this name has no Shift_JIS form, so the editor cannot use it";
      return false;
    }
    words.push_back(dos_word(*word));
    if (i) joined += ' ';
    joined += words.back();
  }
  m.host_set_context({joined, std::string(1, kProgramDrive) + ":\\PLOTKIT.EXE", std::move(words)});
  m.host_set_pace(env.pace_percent);
  return true;
}

}  // namespace pk

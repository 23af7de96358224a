#include "hosts/common/host_setup.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos_files.h"
#include "platform/host_names.h"
#include "platform/machine.h"

namespace pk {
namespace {

// Each missing folder on the way made with `mode`.
bool make_dirs(const std::string& path, mode_t mode = 0755) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '/') {
      std::string part = path.substr(0, pos);
      if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

// An XDG base folder: the variable when it holds an absolute path, which
// the rules ask for, else the default under the home.
std::string xdg_base(const char* value, const std::string& home, const char* fallback) {
  if (value && value[0] == '/') return value;
  return home + fallback;
}

std::string home_from_user_database() {
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found ||
      !found->pw_dir || found->pw_dir[0] != '/')
    return {};
  return found->pw_dir;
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

std::string state_dir(const HostEnvironment& env) {
  return env.state.empty() ? env.home : env.state;
}

void keep_backups_in_home(DosFiles& files, const HostEnvironment& env) {
  if (env.home.empty()) return;
  make_dirs(state_dir(env), env.state.empty() ? 0755 : 0700);
  files.set_backup_dir(state_dir(env) + "/backup");
}

HostEnvironment host_environment_from(const std::function<const char*(const char*)>& getenv,
                                      const std::function<std::string()>& user_home) {
  HostEnvironment env;
  if (const char* h = getenv("PLOTKIT_HOME"); h && *h) {
    env.home = h;
  } else {
    // A relative HOME would put the files wherever plotkit was started.
    std::string home;
    if (const char* h2 = getenv("HOME"); h2 && h2[0] == '/') home = h2;
    if (home.empty()) home = user_home();
    if (home.empty()) {
      env.home_error =
          "plotkit: no home folder for the settings (HOME is not set and the user database "
          "names none); set HOME or PLOTKIT_HOME";
    } else {
      env.home = xdg_base(getenv("XDG_DATA_HOME"), home, "/.local/share") + "/plotkit";
      env.state = xdg_base(getenv("XDG_STATE_HOME"), home, "/.local/state") + "/plotkit";
      env.old_state = env.home;
    }
  }
  if (const char* d = getenv("PLOTKIT_DRIVES")) env.drives = d;
  if (const char* p = getenv("PLOTKIT_PACE"); p && *p) {
    int v = std::atoi(p);
    if (v >= 0 && v <= 10000) env.pace_percent = v;
  }
  return env;
}

HostEnvironment host_environment_from_process() {
  return host_environment_from([](const char* name) { return std::getenv(name); },
                               home_from_user_database);
}

bool configure_machine(Machine& m, const HostEnvironment& env, const std::vector<std::string>& tail,
                       std::string* error) {
  if (env.home.empty()) {
    *error = env.home_error;
    return false;
  }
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

// What every host does before the editor starts: the program directory, the
// drive letters, the command tail and the pace, from the environment.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pk {

class DosFiles;
class Machine;

// Where the files go, by the XDG base directory rules: the program
// directory (settings, parts) is data, the recovery copies and backups are
// state; PLOTKIT_HOME puts everything in one folder. A relative XDG_*_HOME
// is ignored, and without HOME the home comes from the user database.
struct HostEnvironment {
  std::string home;    // $PLOTKIT_HOME, else $XDG_DATA_HOME/plotkit, else ~/.local/share/plotkit
  // recovery/ and backup/: $PLOTKIT_HOME, else $XDG_STATE_HOME/plotkit, else
  // ~/.local/state/plotkit; empty is the program directory.
  std::string state;
  // Where an earlier plotkit kept recovery/ and backup/ (the program
  // directory), when that is not `state`: copies there are still named.
  std::string old_state;
  // Why there is no folder for the files (no HOME and no user database
  // entry, nor PLOTKIT_HOME); then `home` is empty.
  std::string home_error;
  std::string drives;  // $PLOTKIT_DRIVES: "A=/home/me/dos,B=/mnt/fd"
  int pace_percent = 100;  // $PLOTKIT_PACE
  std::string working_dir = ".";
};

inline constexpr char kProgramDrive = 'P';

// One host argument as a word of the command tail: a switch ("/M") stays,
// in any other word each "/" becomes "\".
std::string dos_word(const std::string& arg);

// The folder of recovery/ and backup/.
std::string state_dir(const HostEnvironment& env);

// A file `files` must write in place keeps its old content in backup/ of
// the state folder meanwhile (made if missing), as the editor's saves do.
void keep_backups_in_home(DosFiles& files, const HostEnvironment& env);

// Reads the environment of this process.
HostEnvironment host_environment_from_process();
// The same from `getenv` and, for a missing HOME, `user_home` (the user
// database's answer, empty when it has none).
HostEnvironment host_environment_from(const std::function<const char*(const char*)>& getenv,
                                      const std::function<std::string()>& user_home);
// Sets up the machine: the program directory becomes drive P: (created if
// missing, and the state folder with it), the mapped drives, the command tail (the arguments, UTF-8, as
// Shift_JIS words joined with spaces) and the pace. Returns false with a
// message when the program directory cannot be made or is not a directory,
// or when an argument has no Shift_JIS form.
bool configure_machine(Machine& m, const HostEnvironment& env, const std::vector<std::string>& tail,
                       std::string* error);

}  // namespace pk

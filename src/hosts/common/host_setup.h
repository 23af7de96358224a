// What every host does before the editor starts: the program directory, the
// drive letters, the command tail and the pace, from the environment.
#pragma once

#include <string>
#include <vector>

namespace pk {

class DosFiles;
class Machine;

struct HostEnvironment {
  std::string home;    // $PLOTKIT_HOME, else $XDG_DATA_HOME/plotkit, else ~/.local/share/plotkit
  std::string drives;  // $PLOTKIT_DRIVES: "A=/home/me/dos,B=/mnt/fd"
  int pace_percent = 100;  // $PLOTKIT_PACE
  std::string working_dir = ".";
};

inline constexpr char kProgramDrive = 'P';

// One host argument as a word of the command tail: a switch ("/M") stays,
// in any other word each "/" becomes "\".
std::string dos_word(const std::string& arg);

// A file `files` must write in place keeps its old content in backup/ of
// the program directory meanwhile (made if missing), as the editor's saves do.
void keep_backups_in_home(DosFiles& files, const HostEnvironment& env);

// Reads the environment of this process.
HostEnvironment host_environment_from_process();
// Sets up the machine: the program directory becomes drive P: (created if
// missing), the mapped drives, the command tail (the arguments, UTF-8, as
// Shift_JIS words joined with spaces) and the pace. Returns false with a
// message when the program directory cannot be made or is not a directory,
// or when an argument has no Shift_JIS form.
bool configure_machine(Machine& m, const HostEnvironment& env, const std::vector<std::string>& tail,
                       std::string* error);

}  // namespace pk

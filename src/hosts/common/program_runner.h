// Running a program for the editor: the command interpreter's "/c <editor>
// <file>" becomes the user's editor command with the file as its argument,
// and an empty request the user's shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pk {

class DosFiles;
struct ProgramRequest;

struct ProgramCommand {
  // The argument vector to run; the file name is an argument of its own, never
  // read by a shell.
  std::vector<std::string> argv;
};

// The command for what the editor asks the interpreter to run; `shell` is
// $SHELL. The file is given as its host path.
ProgramCommand command_for(const ProgramRequest& request, const DosFiles& files, const char* shell);

// Runs the command with the terminal as the user's and waits for it; the
// result is 0 once the program ran, a DOS error code when it could not start.
int run_command(const ProgramCommand& command);

}  // namespace pk

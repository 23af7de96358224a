// The host's command line as the program reads it, as GNU getopt_long
// reads one: options anywhere (a long one also by an unambiguous
// beginning), -h for --help, "--" ending the options, "-" an operand. The
// operands in their order are the command tail (/M and the map file) that
// the editor sees, or the files of one of the program's other jobs.
#pragma once

#include <string>
#include <vector>

#include "hosts/common/session.h"

namespace pk {

enum class HostChoice { Unset, Terminal, Window };

struct CommandLine {
  enum class Job { Edit, Help, Version, Render, ExportUtf8, ImportUtf8, Refused };
  Job job = Job::Edit;
  HostChoice host = HostChoice::Unset;
  SessionOptions options;  // the held keys and the mouse setting
  // Edit: the command tail, a word per argument. Render: the map and the
  // picture. The conversions: their file names.
  std::vector<std::string> args;
  bool plain_render = false;  // Render --plain: the built-in look, no settings read
  std::string error;  // Refused: what to say before the usage
};

// `args` without the program's own name.
CommandLine parse_command_line(const std::vector<std::string>& args);

}  // namespace pk

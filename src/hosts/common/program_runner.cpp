#include "hosts/common/program_runner.h"

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "hosts/common/ending_signals.h"
#include "platform/dos_files.h"
#include "platform/host_names.h"
#include "platform/machine.h"

namespace pk {
namespace {

// Waits until the program has ended. Ctrl+Z in the terminal stops the
// program and plotkit together (they share a process group) and the
// user's shell resumes both; a program that stops on its own would wait
// for ever, as nobody else knows of it, so it is let go on at once.
void wait_for_child(pid_t pid) {
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (!WIFSTOPPED(status)) return;
    ::kill(pid, SIGCONT);
  }
}

// An interactive shell moves the terminal to a process group of its own
// and gives it back when it ends; one that was killed does not, and
// plotkit would stop at its next write to the terminal.
void take_terminal_foreground() {
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGTTOU, &ignore, &old);
  ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
  ::sigaction(SIGTTOU, &old, nullptr);
}

}  // namespace

ProgramCommand command_for(const ProgramRequest& request, const DosFiles& files,
                           const char* shell) {
  ProgramCommand cmd;
  if (request.command.empty()) {
    cmd.argv = {shell && *shell ? shell : "/bin/sh"};
    return cmd;
  }
  // The file as open() finds it, whatever the case of its name's letters.
  int error = 0;
  std::string host = files.existing_host_path(request.file, &error);
  if (error || host.empty()) host = request.file;
  // The command was typed in Shift_JIS; the host's shell reads UTF-8.
  const std::string command = sjis_name_to_utf8(request.command).value_or(request.command);
  cmd.argv = {"/bin/sh", "-c", command + " \"$1\"", "plotkit", host};
  return cmd;
}

int run_command(const ProgramCommand& command) {
  if (command.argv.empty()) return kDosFileNotFound;
  std::vector<char*> argv;
  for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const bool foreground = ::isatty(STDIN_FILENO) && ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
  // As system() does: the keyboard's signals are the program's while it runs.
  struct sigaction ignore {
  }, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH, SIGTERM, SIGHUP, SIGTTOU})
      ::signal(sig, SIG_DFL);
    for (int sig : kIgnoredSignals) ::signal(sig, SIG_DFL);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int result = 0;
  if (pid < 0) {
    result = 8;  // not enough memory to start it
  } else {
    wait_for_child(pid);
    if (foreground && ::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) take_terminal_foreground();
  }
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  return result;
}

}  // namespace pk

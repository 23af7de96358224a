#include "hosts/common/program_runner.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_files.h"

namespace pk {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

ProgramCommand command_for_tail(std::string_view tail, const DosFiles& files, const char* shell) {
  ProgramCommand cmd;
  tail = trim(tail);
  const bool has_c = tail.size() >= 2 && tail[0] == '/' && (tail[1] == 'c' || tail[1] == 'C');
  std::string_view rest = has_c ? trim(tail.substr(2)) : std::string_view();
  if (rest.empty()) {
    cmd.argv = {shell && *shell ? shell : "/bin/sh"};
    return cmd;
  }
  const size_t space = rest.find_last_of(" \t");
  if (space == std::string_view::npos) {
    cmd.argv = {"/bin/sh", "-c", std::string(rest)};
    return cmd;
  }
  const std::string editor(trim(rest.substr(0, space)));
  const std::string dos_name(rest.substr(space + 1));
  int error = 0;
  std::string host = files.host_path(dos_name, &error);
  if (error || host.empty()) host = dos_name;
  cmd.argv = {"/bin/sh", "-c", editor + " \"$1\"", "plotkit", host};
  return cmd;
}

int run_command(const ProgramCommand& command) {
  if (command.argv.empty()) return kDosFileNotFound;
  std::vector<char*> argv;
  for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // As system() does: the keyboard's signals are the program's while it runs.
  struct sigaction ignore {
  }, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH, SIGTERM, SIGHUP})
      ::signal(sig, SIG_DFL);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int result = 0;
  if (pid < 0) {
    result = 8;  // not enough memory to start it
  } else {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  return result;
}

}  // namespace pk

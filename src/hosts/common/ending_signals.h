// The signals that end the program where nothing handles them: each must
// give the screen back and keep the unsaved edits. Those the processor
// raises for a fault are apart: the fault happens again on return.
#pragma once

#include <signal.h>

namespace pk {

inline constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                                         SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,  SIGTRAP};
inline constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// The signals the program ignores: a write to a closed pipe and one past
// the file size limit (ulimit -f) fail with an error instead of ending it.
// A program it starts gets their default back.
inline constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

}  // namespace pk

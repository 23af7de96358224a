#include "hosts/common/session.h"

#include <signal.h>

#include <chrono>
#include <optional>
#include <utility>

#include "hosts/common/ending_signals.h"
#include "hosts/common/recovery.h"
#include "hosts/common/start_notice.h"
#include "platform/machine.h"

namespace pk {
namespace {

int64_t steady_now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void hold_start_keys(Machine& m, const SessionOptions& options) {
  const std::pair<bool, KeyBit> keys[] = {{options.shift_held, kKeyShift},
                                          {options.grph_held, kKeyGrph},
                                          {options.ctrl_held, kKeyCtrl}};
  // Presses and releases queued together are seen by two key senses.
  for (const auto& [held, key] : keys)
    if (held) m.host_key(key, true);
  for (const auto& [held, key] : keys)
    if (held) m.host_key(key, false);
}

int run_session(Machine& m, Host& host, const SessionOptions& options, ProgramRunner runner,
                const std::function<int()>& body, const std::function<void()>& leave) {
  // A terminal or pipe that went away and a save past the file size limit
  // fail as writes the editor reports, instead of ending it with the edits.
  for (int sig : kIgnoredSignals) ::signal(sig, SIG_IGN);
  m.attach(&host);
  hold_start_keys(m, options);
  // Without a runner of its own the session keeps the machine's.
  const bool own_runner = static_cast<bool>(runner);
  if (own_runner) m.host_set_runner(std::move(runner));
  const auto end = [&] {
    if (leave) leave();
    m.attach(nullptr);
    if (own_runner) m.host_set_runner(nullptr);
  };
  int code = 0;
  try {
    // In front of the host, behind the keeper of unsaved edits: the box
    // is over the screen the host shows, and the edits are kept meanwhile.
    std::optional<StartNoticeBox> notice;
    if (!options.start_notice.empty()) notice.emplace(m, options.start_notice);
    if (options.recovery_home.empty()) {
      code = body();
    } else {
      const bool real_clock = !options.recovery_clock;
      code = run_keeping_recovery(m, options.recovery_home,
                                  real_clock ? steady_now_ms : options.recovery_clock, real_clock,
                                  body);
    }
  } catch (...) {
    end();
    throw;
  }
  end();
  return code;
}

}  // namespace pk

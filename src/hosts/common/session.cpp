#include "hosts/common/session.h"

#include <utility>

#include "platform/machine.h"

namespace pk {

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
    code = body();
  } catch (...) {
    end();
    throw;
  }
  end();
  return code;
}

}  // namespace pk

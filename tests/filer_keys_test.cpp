// The filer's cursor keys as a terminal without key releases reports them:
// each tap a press and nothing more, a held key its auto-repeat. Every
// press moves the bar once, however quick the presses come; a held key
// moves it once, as the filer does not repeat a held key.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/editor.h"
#include "editor/whole_editor.h"
#include "files/filer.h"
#include "hosts/common/host_setup.h"
#include "hosts/common/idle_watch.h"
#include "hosts/terminal/input_sink.h"
#include "platform/host.h"
#include "rig.h"

namespace pk::test {
namespace {

using term::InputSink;
using term::TermInput;

// A terminal on virtual time: its key reports go through the terminal
// host's input sink when their time comes, every wait moves the clock, and
// where the terminal host would sleep until input comes the clock skips to
// the next report.
class TappingTerminal : public Host {
 public:
  void tap(int64_t at_ms, KeyBit key) {
    TermInput t{TermInput::KeyTap};
    t.key = key;
    script_.push_back({at_ms, t});
  }
  void pump(Machine& m, bool wants_input) override {
    bool arrived = false;
    while (!script_.empty() && script_.front().first <= now_ms_) {
      sink_.apply(m, script_.front().second, now_ms_);
      script_.pop_front();
      arrived = true;
    }
    sink_.release_expired(m, now_ms_);
    idle_.note_pump(m, wants_input, arrived);
  }
  void present(Machine&) override {}
  void wait(Machine& m, int ms) override {
    if (idle_.waiting(m, sink_.keys_held())) {
      if (script_.empty()) throw std::runtime_error("the filer waits with nothing left to come");
      now_ms_ = std::max(now_ms_, script_.front().first);
      return;
    }
    now_ms_ += std::max(ms, 1);
  }

 private:
  InputSink sink_;
  IdleWatch idle_;
  std::deque<std::pair<int64_t, TermInput>> script_;
  int64_t now_ms_ = 0;
};

struct KeysCase {
  const char* name;
  int presses;
  int first_gap_ms;  // from the first report to the second
  int gap_ms;        // between the later reports
  int moved;         // entries the bar moves
};

const KeysCase kKeysCases[] = {
    {"FivePresses160msApart", 5, 160, 160, 5},
    {"FivePresses130msApart", 5, 130, 130, 5},
    {"FivePresses100msApart", 5, 100, 100, 5},
    {"FivePresses80msApart", 5, 80, 80, 5},
    // A held key: the press, then the terminal's repeats for a second.
    {"ASecondOfRepeats", 30, 0, 33, 1},
    {"ASecondOfRepeatsAfterTheDelay", 16, 500, 33, 1},
    {"ASecondOfRepeatsAfterALongDelay", 9, 660, 40, 1},
};

class FilerKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(FilerKeys, EachPressMovesTheBarOnceAndAHeldKeyOnce) {
  const KeysCase& c = GetParam();
  Rig files;  // only for its temporary data directory
  for (int i = 0; i < 12; ++i) {
    const std::string name = "f" + std::to_string(10 + i) + ".txt";
    Rig::write_file(files.data_path(name), name + "\r\n\x1a");
  }
  Machine m;
  HostEnvironment env;
  env.home = files.program_dir();
  env.working_dir = files.data_dir();
  std::string error;
  ASSERT_TRUE(configure_machine(m, env, {}, &error)) << error;
  WholeEditor ed(m);
  TappingTerminal terminal;
  m.attach(&terminal);

  int64_t at = 100;
  for (int i = 0; i < c.presses; ++i) {
    terminal.tap(at, kKeyDown);
    at += i == 0 ? c.first_gap_ms : c.gap_ms;
  }
  terminal.tap(at + 2000, kKeyReturn);
  // The files are listed by name: f10.txt first, the bar moved n entries
  // down stands on f(10 + n).
  ed.files.current_name = "*.txt";
  ASSERT_EQ(run_filer(ed, 0), 0);
  EXPECT_EQ(ed.files.current_name, "f" + std::to_string(10 + c.moved) + ".txt");
}

INSTANTIATE_TEST_SUITE_P(Terminal, FilerKeys, ::testing::ValuesIn(kKeysCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace pk::test

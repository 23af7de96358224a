#include "hosts/terminal/terminal_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "hosts/common/program_runner.h"
#include "hosts/common/session.h"
#include "hosts/terminal/input_sink.h"
#include "hosts/terminal/probe.h"
#include "hosts/terminal/tty.h"
#include "platform/dos_files.h"
#include "platform/machine.h"
#include "platform/sjis.h"

namespace pk::test {
namespace {

using term::InputSink;
using term::TermInput;

TermInput move_to(int col, int row) {
  TermInput t{TermInput::Move};
  t.col = col;
  t.row = row;
  return t;
}

TermInput key_event(TermInput::Kind kind, KeyBit k) {
  TermInput t{kind};
  t.key = k;
  return t;
}

TEST(TerminalInput, CellsBecomeTheCentrePixelClampedToThePointerRange) {
  struct Case {
    int col, row;
    int y_min, y_max;
    int x_px, y_px;
  };
  const Case cases[] = {
      {0, 0, 0, 399, 4, 8},        {79, 24, 0, 399, 636, 392}, {20, 5, 0, 399, 164, 88},
      {120, 40, 0, 399, 636, 392},  // a larger terminal: the nearest cell of the screen
      {10, 2, 64, 304, 84, 64},     // above the range: its top
      {10, 22, 64, 304, 84, 304},   // below: its bottom
  };
  for (const Case& c : cases) {
    Machine m;
    m.set_pointer_y_range(c.y_min, c.y_max);
    InputSink sink;
    sink.apply(m, move_to(c.col, c.row), 0);
    const MouseRegisters r = m.mouse_read();
    EXPECT_EQ(r.x_px, c.x_px) << c.col << "," << c.row;
    EXPECT_EQ(r.y_px, c.y_px) << c.col << "," << c.row;
  }
}

TEST(TerminalInput, PressAndReleaseInOneReadAreTwoPolls) {
  Machine m;
  InputSink sink;
  TermInput down{TermInput::Button}, up{TermInput::Button};
  down.down = true;
  for (const TermInput& e : {move_to(3, 3), down, up}) sink.apply(m, e, 0);
  EXPECT_EQ(m.mouse_read().bx & 1, 1);
  EXPECT_EQ(m.mouse_read().bx & 1, 0);
}

// A terminal without key releases: a tap is a press and its release, seen
// held by the next key sense only; the host counts it as held (and does not
// sleep) while a sense may still report it.
TEST(TerminalInput, ATapIsAPressSeenOnceByTheNextSense) {
  Machine m;
  InputSink sink;
  sink.apply(m, key_event(TermInput::KeyTap, kKeyEsc), 1000);
  EXPECT_TRUE(sink.keys_held());
  EXPECT_TRUE(m.key_held(kKeyEsc));
  EXPECT_FALSE(m.key_held(kKeyEsc));
  sink.release_expired(m, 1000 + InputSink::kKeyHoldMs);
  EXPECT_FALSE(sink.keys_held());
}

// Two taps of a key a hand's pace apart are two presses, each seen by its
// own key sense (two quick Down presses in the filer move twice), the
// second once the repeat gap has shown it is no repeat; a tap of another
// key is seen after the first, not before it.
TEST(TerminalInput, QuickTapsAreSeparatePressesInTheirOrder) {
  {
    Machine m;
    InputSink sink;
    sink.apply(m, key_event(TermInput::KeyTap, kKeyDown), 0);
    EXPECT_TRUE(m.key_held(kKeyDown));
    sink.apply(m, key_event(TermInput::KeyTap, kKeyDown), 80);
    EXPECT_FALSE(m.key_held(kKeyDown)) << "the first tap is let go";
    sink.release_expired(m, 80 + InputSink::kRepeatGapMs);
    EXPECT_TRUE(m.key_held(kKeyDown)) << "the second is a press of its own";
    EXPECT_FALSE(m.key_held(kKeyDown));
  }
  for (int gap_ms : {30, 200}) {
    SCOPED_TRACE(gap_ms);
    Machine m;
    InputSink sink;
    sink.apply(m, key_event(TermInput::KeyTap, kKeyDown), 0);
    EXPECT_TRUE(m.key_held(kKeyDown));
    EXPECT_FALSE(m.key_held(kKeyDown));
    sink.apply(m, key_event(TermInput::KeyTap, kKeyDown), gap_ms);  // a repeat, or waiting to be told
    sink.apply(m, key_event(TermInput::KeyTap, kKeyReturn), gap_ms + 20);  // before any look
    EXPECT_EQ(m.key_held(kKeyDown), gap_ms == 200) << "Down came first";
    EXPECT_TRUE(m.key_held(kKeyReturn));
    EXPECT_FALSE(m.key_held(kKeyDown));
  }
}

// The terminal's repeats of a held key, 30 to 40 ms apart after its first
// delay, are no presses: the key counts once.
TEST(TerminalInput, RepeatsOfAHeldKeyAreOnePress) {
  for (int delay_ms : {0, 250, 500, 660}) {
    SCOPED_TRACE(delay_ms);
    Machine m;
    InputSink sink;
    int presses = 0;
    int64_t at = 0;
    for (int i = 0; i < 20; ++i) {
      sink.apply(m, key_event(TermInput::KeyTap, kKeyDown), at);
      at += i == 0 && delay_ms ? delay_ms : 35;
      for (int64_t t = at - 35; t < at; t += 12) {
        sink.release_expired(m, t);
        if (m.key_held(kKeyDown)) ++presses;
      }
    }
    sink.release_expired(m, at + 1000);
    if (m.key_held(kKeyDown)) ++presses;
    EXPECT_EQ(presses, 1);
  }
}

// Return types its byte as it comes and a line input ends on it: its
// press comes with it, not after a wait for repeats, so the filer that the
// name entry opens finds it down and lets it go; a ↓ that waits keeps the
// bytes typed after it behind it.
TEST(TerminalInput, KeysAndTheirBytesKeepTheirOrder) {
  Machine m;
  InputSink sink;
  const auto typed = [](const char* bytes) {
    TermInput t{TermInput::Text};
    t.sjis = bytes;
    return t;
  };
  for (int64_t at : {0, 300}) {
    sink.apply(m, key_event(TermInput::KeyTap, kKeyReturn), at);
    sink.apply(m, typed("\r"), at);
    EXPECT_TRUE(m.key_held(kKeyReturn)) << at;
    EXPECT_FALSE(m.key_held(kKeyReturn)) << at;
  }
  EXPECT_EQ(m.keys.type_ahead.size(), 2u);
  for (int64_t at : {1000, 1300}) sink.apply(m, key_event(TermInput::KeyTap, kKeyDown), at);
  sink.apply(m, typed("a"), 1310);
  EXPECT_EQ(m.keys.type_ahead.size(), 2u) << "typed before the ↓ that waits";
  sink.release_expired(m, 1300 + InputSink::kRepeatGapMs);
  EXPECT_EQ(m.keys.type_ahead.size(), 3u);
}

TEST(TerminalInput, RealPressAndReleaseNeedNoWindow) {
  Machine m;
  InputSink sink;
  sink.apply(m, key_event(TermInput::KeyDown, kKeyDown), 0);
  sink.release_expired(m, InputSink::kLostReleaseMs - 1);
  EXPECT_TRUE(m.key_held(kKeyDown));
  sink.apply(m, key_event(TermInput::KeyUp, kKeyDown), 10'001);
  EXPECT_FALSE(m.key_held(kKeyDown));
  // Pressed and let go between two senses: seen held once.
  sink.apply(m, key_event(TermInput::KeyDown, kKeyUp), 0);
  sink.apply(m, key_event(TermInput::KeyUp, kKeyUp), 0);
  EXPECT_TRUE(m.key_held(kKeyUp));
  EXPECT_FALSE(m.key_held(kKeyUp));
}

// A release the terminal never sends (it went to another window) must not
// keep a key down for good: the help viewer would wait for ever.
TEST(TerminalInput, AKeyWhoseReleaseNeverComesIsLetGo) {
  Machine m;
  InputSink sink;
  sink.apply(m, key_event(TermInput::KeyDown, kKeyEsc), 0);
  sink.apply(m, key_event(TermInput::KeyDown, kKeyEsc), 1500);  // a repeat: still held
  sink.release_expired(m, InputSink::kLostReleaseMs);
  EXPECT_TRUE(m.key_held(kKeyEsc));
  sink.release_expired(m, 1500 + InputSink::kLostReleaseMs);
  EXPECT_FALSE(m.key_held(kKeyEsc));
  EXPECT_FALSE(sink.keys_held());
}

// A press let go before anyone looked is reported by the next key sense
// only within its window; minutes later it would close the next help page
// or end the program at the next click.
TEST(TerminalInput, APressIsReportedOnlyWithinItsWindow) {
  struct Case {
    const char* name;
    bool real;  // press and release events, else a tap
    int sense_at_ms;
    bool seen;
  };
  const Case cases[] = {
      {"tap, looked at in time", false, 50, true},
      {"tap, looked at later", false, InputSink::kKeyHoldMs + 5'000, false},
      {"press and release, looked at in time", true, 50, true},
      {"press and release, looked at later", true, 60'000, false},
  };
  for (const Case& c : cases) {
    Machine m;
    InputSink sink;
    sink.apply(m, key_event(c.real ? TermInput::KeyDown : TermInput::KeyTap, kKeyEsc), 0);
    if (c.real) sink.apply(m, key_event(TermInput::KeyUp, kKeyEsc), 10);
    m.mouse_read();  // a wait for a click takes the key events in meanwhile
    sink.release_expired(m, c.sense_at_ms);
    m.flush_type_ahead();
    EXPECT_EQ(m.key_held(kKeyEsc), c.seen) << c.name;
  }
}

// The drag's release and the next click arrive in one read: the click must
// land where it was, not in the pointer range the drag had.
TEST(TerminalInput, AClickAfterADragsReleaseIsNotHeldInTheDragsRange) {
  Machine m;
  m.set_pointer_y_range(32, 264);  // rows 2 to 16, as a drag sets it
  InputSink sink;
  TermInput down{TermInput::Button}, up{TermInput::Button};
  down.down = true;
  for (const TermInput& e : {move_to(5, 5), down, up, move_to(60, 22), down, up})
    sink.apply(m, e, 0);
  EXPECT_EQ(m.mouse_read().bx & 1, 1);
  EXPECT_EQ(m.mouse_read().bx & 1, 0);
  m.set_pointer_y_range(0, 399);  // the drag is over
  const MouseRegisters click = m.mouse_read();
  EXPECT_EQ(click.bx & 1, 1);
  EXPECT_EQ(click.y_px, 16 * 22 + 8);
}

// A larger terminal: a press beside the 80 x 25 screen is on nothing; a
// drag that ends there is still let go.
TEST(TerminalInput, PressesBesideTheScreenDoNothingButReleasesCount) {
  Machine m;
  InputSink sink;
  TermInput down{TermInput::Button}, up{TermInput::Button};
  down.down = true;
  for (const TermInput& e : {move_to(100, 5), down}) sink.apply(m, e, 0);
  EXPECT_EQ(m.mouse_read().bx & 1, 0);
  for (const TermInput& e : {up, move_to(10, 30), down}) sink.apply(m, e, 0);
  EXPECT_EQ(m.mouse_read().bx & 1, 0) << "below the screen";
  for (const TermInput& e : {up, move_to(10, 5), down, move_to(90, 5), up}) sink.apply(m, e, 0);
  EXPECT_EQ(m.mouse_read().bx & 1, 1);
  // The drag to the screen's edge is seen held, the release after it.
  EXPECT_EQ(m.mouse_read().bx & 1, 1);
  const MouseRegisters r = m.mouse_read();
  EXPECT_EQ(r.bx & 1, 0);
  EXPECT_EQ(r.x_px, 8 * 79 + 4);
}

TEST(TerminalInput, KeysHeldAtStartAreSeenByTheFirstKeySenseOnly) {
  struct Case {
    bool shift, grph, ctrl;
    uint8_t bits;
  };
  for (const Case& c : {Case{true, false, false, 0x01}, Case{false, true, true, 0x18},
                        Case{true, true, true, 0x19}, Case{false, false, false, 0x00}}) {
    Machine m;
    hold_start_keys(m, SessionOptions{c.shift, c.grph, c.ctrl});
    EXPECT_EQ(m.key_sense(0x0E), c.bits);
    EXPECT_EQ(m.key_sense(0x0E), 0);
  }
}

TEST(TerminalInput, TypedTextReachesTheLineInput) {
  Machine m;
  InputSink sink;
  for (const char* bytes : {"a", "\x82\xa0", "b", "\x08", "\r"}) {
    TermInput t{TermInput::Text};
    t.sjis = bytes;
    sink.apply(m, t, 0);
  }
  const std::string typed(m.keys.type_ahead.begin(), m.keys.type_ahead.end());
  EXPECT_EQ(typed,
            "a\x82\xa0"
            "b\x08\r");
}

TEST(TerminalProbe, MouseAnswersUnlessTheTerminalCannotReportIt) {
  struct Case {
    MouseSetting setting;
    const char* term;
    int decrqm;
    bool answers;
  };
  const Case cases[] = {
      {MouseSetting::Detect, "xterm-256color", -1, true},  // no DECRQM answer (tmux): a mouse
      {MouseSetting::Detect, "xterm-256color", 1, true},
      {MouseSetting::Detect, "xterm-256color", 2, true},
      {MouseSetting::Detect, "xterm-256color", 0, false},  // mode not recognised
      {MouseSetting::Detect, "xterm-256color", 4, false},  // permanently reset
      {MouseSetting::Detect, "linux", -1, false},
      {MouseSetting::Detect, "dumb", -1, false},
      {MouseSetting::On, "dumb", 0, true},
      {MouseSetting::Off, "xterm", 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(term::mouse_answers(c.setting, c.term, c.decrqm), c.answers)
        << c.term << " " << c.decrqm;
}

// Once reporting is on the tracking modes are asked again. In xterm,
// rxvt-unicode, kitty and foot the three are one setting and the last one
// set wins, so only 1003 reads as set: that is a mouse.
TEST(TerminalProbe, TheMouseIsAskedForAgainOnceReportingIsOn) {
  EXPECT_TRUE(term::mouse_needs_recheck(MouseSetting::Detect, 2));
  EXPECT_TRUE(term::mouse_needs_recheck(MouseSetting::Detect, 1));
  EXPECT_FALSE(term::mouse_needs_recheck(MouseSetting::Detect, -1))
      << "no answer (tmux): nothing to ask";
  EXPECT_FALSE(term::mouse_needs_recheck(MouseSetting::On, 2)) << "--mouse";
  struct Case {
    const char* what;
    std::array<int, 3> modes;  // 1000, 1002, 1003
    bool off;
  };
  const Case cases[] = {
      {"one setting, the last set wins (xterm, kitty)", {2, 2, 1}, false},
      {"each mode its own setting", {1, 1, 1}, false},
      {"permanently set", {3, 0, 0}, false},
      {"only presses tracked", {1, 2, 2}, false},
      {"no answer at all", {-1, -1, -1}, false},
      {"none recognised", {0, 0, 0}, true},
      {"all left reset", {2, 2, 2}, true},
      {"permanently reset, one unanswered", {4, 4, -1}, true},
  };
  for (const Case& c : cases) {
    term::TerminalAnswers a;
    a.sgr_mouse_mode = 1;
    a.mouse_tracking_modes = c.modes;
    EXPECT_EQ(term::mouse_still_off(a), c.off) << c.what;
  }
}

TEST(TerminalProbe, TruecolorOnlyWhereColortermSaysSo) {
  EXPECT_TRUE(term::wants_truecolor("truecolor"));
  EXPECT_TRUE(term::wants_truecolor("24bit"));
  EXPECT_FALSE(term::wants_truecolor("yes"));
  EXPECT_FALSE(term::wants_truecolor(nullptr));
}

// The host on a pseudo-terminal: bytes written to its other end are what a
// person types.
class TerminalIdle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    tty = std::make_unique<term::TtySession>(slave, slave);
    host = std::make_unique<term::TerminalHost>(*tty, term::ColourDepth::Indexed256, false,
                                                term::UnsureWidth::Narrow);
  }
  void TearDown() override {
    host.reset();
    tty.reset();
    ::close(master);
    ::close(slave);
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // Lets the pty pass the bytes on: a read of them is ready once poll says so.
  void settle() {
    pollfd p{slave, POLLIN, 0};
    ::poll(&p, 1, 1000);
  }

  int master = -1, slave = -1;
  std::unique_ptr<term::TtySession> tty;
  std::unique_ptr<term::TerminalHost> host;
  Machine m;
};

TEST_F(TerminalIdle, WaitsOnTheTerminalOnlyWhenTwoPollsFoundNothingAndNothingIsHeld) {
  // One empty read may end a loop that waits for the buttons to be up; the
  // editor then draws and goes on, so it must not sleep there.
  host->pump(m, true);
  EXPECT_FALSE(host->waits_for_input(m));
  m.print_text("x");
  host->pump(m, true);
  EXPECT_FALSE(host->waits_for_input(m)) << "the editor drew between the reads";
  host->pump(m, true);
  EXPECT_TRUE(host->waits_for_input(m));
  host->pump(m, false);  // a pause, not a read of input: it runs its length
  EXPECT_FALSE(host->waits_for_input(m));
  host->pump(m, true);  // the loop goes on reading with nothing new
  EXPECT_TRUE(host->waits_for_input(m));

  // Typed text goes straight to the line input: the editor must get to it.
  type("a");
  settle();
  host->pump(m, true);
  EXPECT_EQ(m.keys.type_ahead.size(), 1u);
  EXPECT_FALSE(host->waits_for_input(m));
  host->pump(m, true);
  host->pump(m, true);
  EXPECT_TRUE(host->waits_for_input(m));

  // A button held: the editor acts while it stays down.
  type("\x1b[<0;5;5M");
  settle();
  host->pump(m, true);
  EXPECT_FALSE(host->waits_for_input(m));
  m.mouse_read();
  host->pump(m, true);
  EXPECT_TRUE(m.mouse.left);
  EXPECT_FALSE(host->waits_for_input(m));
}

void set_size(int fd, int cols, int rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(fd, TIOCSWINSZ, &ws);
}

// Everything the other end of the pty has received, for at most `wait_ms`
// after the last byte.
std::string drain(int master, int wait_ms = 100) {
  std::string sent;
  char buf[4096];
  for (pollfd p{master, POLLIN, 0}; ::poll(&p, 1, wait_ms) > 0;) {
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    sent.append(buf, static_cast<size_t>(n));
  }
  return sent;
}

// The terminal was too small when the button was let go: the release must
// survive the notice, or the button stays down and a drag never ends.
TEST_F(TerminalIdle, AReleaseWhileTheTerminalIsTooSmallIsKept) {
  set_size(master, 80, 25);
  type("\x1b[<0;5;5M");
  settle();
  host->pump(m, true);
  ASSERT_EQ(m.mouse_read().bx & 1, 1);

  set_size(master, 60, 20);
  m.print_text("x");
  std::atomic<bool> drawn{false};
  std::thread person([&] {
    std::string seen;
    char buf[4096];
    while (!drawn) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      const bool first = seen.find("Make it larger") == std::string::npos;
      seen.append(buf, static_cast<size_t>(n));
      if (first && seen.find("Make it larger") != std::string::npos) {
        type("\x1b[<0;5;5m\x1b[<0;5;5M\x1bx");  // let go, press again, a key: only the release
                                                // counts
        set_size(master, 80, 25);
        type("\x1b[<35;6;5M");  // a move wakes the notice up
      }
    }
  });
  host->present(m);
  drawn = true;
  person.join();
  host->pump(m, true);
  EXPECT_EQ(m.mouse_read().bx & 1, 0) << "the button stayed down";
  EXPECT_TRUE(m.keys.type_ahead.empty());
}

// While the editor draws its first screen, the blank and half-drawn ones
// are held: the terminal gets the whole screen in one frame, at once when
// the editor first asks for input, or before a pause that would leave it
// waiting. Once the editor reads input, frames are paced.
TEST_F(TerminalIdle, TheFirstScreenGoesOutWholeAtOnceAndLaterFramesArePaced) {
  m.print_text("\x1b[2J");
  host->present(m);
  m.print_text("first");
  host->present(m);
  EXPECT_EQ(drain(master, 50), "") << "a screen still being drawn went out";
  host->pump(m, true);
  host->present(m);  // the editor reads input: the screen goes out, not a frame interval later
  const std::string first = drain(master, 50);
  EXPECT_NE(first.find("first"), std::string::npos) << first;
  EXPECT_EQ(first.find("\x1b[2J"), first.rfind("\x1b[2J")) << "more than one frame";
  m.print_text("again");
  host->present(m);
  m.print_text("x");
  host->present(m);
  const std::string paced = drain(master, 50);
  EXPECT_EQ(paced.find("x"), std::string::npos) << "two frames within one interval";
}

// Frames go out on the leading edge: a redraw that changes nothing on the
// screen (a drag pass at rest) sends nothing and is no frame, so the next
// real change after a quiet interval goes out at once.
TEST_F(TerminalIdle, AChangeAfterRedrawsThatChangedNothingGoesOutAtOnce) {
  m.print_text("\x1b[2Jsame");
  host->pump(m, true);
  host->present(m);
  ASSERT_NE(drain(master, 50).find("same"), std::string::npos);
  m.print_text("\x1b[1;1Hsame");  // marked changed, the same cells
  host->present(m);
  m.print_text("\x1b[1;1Hnext");
  host->present(m);
  const std::string sent = drain(master, 10);
  EXPECT_EQ(sent.find("same"), std::string::npos) << "a redraw that changed nothing sent it again";
  EXPECT_NE(sent.find("next"), std::string::npos) << "held by a frame that sent nothing";
}

TEST_F(TerminalIdle, APauseBeforeTheFirstReadShowsWhatItPausesOn) {
  m.print_text("title");
  host->present(m);
  host->wait(m, 30);
  EXPECT_NE(drain(master, 0).find("title"), std::string::npos) << "held through the pause";
}

// A block put on the clipboard goes to the terminal once, as OSC 52; a
// paste the terminal sends in pieces reaches the machine as one paste and
// nothing else.
TEST_F(TerminalIdle, TheClipboardGoesOutAsOsc52AndAPasteComesInWhole) {
  m.clipboard_copy("道AB");
  host->present(m);
  const std::string osc = "\x1b]52;c;6YGTQUI=\a";
  EXPECT_EQ(drain(master, 50).substr(0, osc.size()), osc);  // ahead of the frame
  m.print_text("x");
  host->present(m);
  EXPECT_EQ(drain(master, 50).find("\x1b]52"), std::string::npos) << "sent again";

  type("\x1b[200~町X");
  settle();
  host->pump(m, true);
  type("Y\r\x1b[<0;5;5MZ\x1b[20");
  settle();
  host->pump(m, true);
  type("1~");
  settle();
  host->pump(m, true);
  const MouseRegisters r = m.mouse_read();
  ASSERT_TRUE(r.pasted);
  EXPECT_EQ(r.pasted->utf8, "町XY\r\x1b[<0;5;5MZ");
  EXPECT_EQ(r.bx & 3, 0);
  EXPECT_TRUE(m.keys.type_ahead.empty());
  EXPECT_FALSE(m.mouse_read().pasted);
}

// The session on a pseudo-terminal, its handlers put back afterwards: what
// it writes on the way out is what the terminal gets back.
TEST(TerminalSession, AWayOutWhileTheTerminalIsQueriedBringsTheScreenBack) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ::tcgetattr(slave, &before);
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
  struct sigaction saved[std::size(signals)];
  for (size_t i = 0; i < std::size(signals); ++i) ::sigaction(signals[i], nullptr, &saved[i]);
  {
    term::TtySession tty(slave, slave);
    ASSERT_TRUE(tty.enter_raw());
    tty.enter_screen(false);
    tty.leave();  // as a signal would, while the terminal is queried
  }
  for (size_t i = 0; i < std::size(signals); ++i) ::sigaction(signals[i], &saved[i], nullptr);
  std::string sent;
  char buf[256];
  for (pollfd p{master, POLLIN, 0}; ::poll(&p, 1, 100) > 0;) {
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    sent.append(buf, static_cast<size_t>(n));
  }
  termios after{};
  ::tcgetattr(slave, &after);
  ::close(master);
  ::close(slave);
  const size_t entered = sent.find("\x1b[?1049h"), left = sent.rfind("\x1b[?1049l");
  ASSERT_NE(entered, std::string::npos);
  EXPECT_TRUE(left != std::string::npos && left > entered) << "still on the alternate screen";
  EXPECT_EQ(after.c_lflag, before.c_lflag);
}

// A crash gives the terminal back too, and still ends the program as the
// crash would have.
TEST(TerminalSession, ACrashGivesTheTerminalBack) {
  struct Case {
    const char* name;
    void (*crash)();
  };
  const Case cases[] = {
      {"abort", [] { std::abort(); }},
      {"segmentation fault",
       [] {
         // A page that may not be touched: a real fault, not one a sanitizer sees coming.
         void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
         *static_cast<volatile int*>(page) = 1;
       }},
  };
  for (const Case& c : cases) {
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ::tcgetattr(slave, &before);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);  // the crash report is not this test's output
      term::TtySession tty(slave, slave);
      if (!tty.enter_raw()) ::_exit(3);
      tty.enter_screen(false);
      c.crash();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);  // what it wrote is waiting in the pty
    const std::string sent = drain(master, 50);
    termios after{};
    ::tcgetattr(slave, &after);
    ::close(master);
    ::close(slave);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": the crash went on";
    const size_t entered = sent.find("\x1b[?1049h"), left = sent.rfind("\x1b[?1049l");
    ASSERT_NE(entered, std::string::npos) << c.name;
    EXPECT_TRUE(left != std::string::npos && left > entered) << c.name << ": alternate screen";
    EXPECT_NE(sent.find("\x1b[?1000l"), std::string::npos) << c.name << ": mouse reporting";
    EXPECT_NE(sent.find("\x1b[?2004l"), std::string::npos) << c.name << ": bracketed paste";
    EXPECT_EQ(after.c_lflag, before.c_lflag) << c.name;
  }
}

class TerminalRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("plotkit_runner_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    files.map_drive('A', dir.string());
    files.set_working_dir(dir.string());
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
  DosFiles files;
};

TEST_F(TerminalRunner, RequestsBecomeCommands) {
  using V = std::vector<std::string>;
  std::ofstream(dir / "map.txt") << "x";
  EXPECT_EQ(command_for({}, files, "/bin/bash").argv, V{"/bin/bash"});
  EXPECT_EQ(command_for({}, files, nullptr).argv, V{"/bin/sh"});
  EXPECT_EQ(command_for({"vi", "A:\\NEW.TXT"}, files, nullptr).argv,
            (V{"/bin/sh", "-c", "vi \"$1\"", "plotkit", (dir / "NEW.TXT").string()}));
  // The file the load opened, whatever the case of the name it was given.
  EXPECT_EQ(command_for({"emacs -nw", "A:\\MAP.TXT"}, files, nullptr).argv,
            (V{"/bin/sh", "-c", "emacs -nw \"$1\"", "plotkit", (dir / "map.txt").string()}));
  // Typed in Shift_JIS, run as UTF-8: a script named in Japanese.
  EXPECT_EQ(command_for({sjis("sh 編集.sh"), "A:\\MAP.TXT"}, files, nullptr).argv[2],
            "sh 編集.sh \"$1\"");
  EXPECT_EQ(ProgramRequest({"emacs -nw", "A:\\MAP.TXT"}).tail(), "/c emacs -nw A:\\MAP.TXT");
  EXPECT_EQ(ProgramRequest().tail(), "");
}

// The file name is an argument, never shell text: a name made of shell
// syntax, spaces and quotes reaches the editor as it stands.
TEST_F(TerminalRunner, FileNameIsNeverReadByAShell) {
  const std::string name = "it's a \"map\" $(id>PWNED);x.txt";
  const ProgramCommand cmd = command_for({"touch", "A:" + name}, files, nullptr);
  EXPECT_EQ(run_command(cmd), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / name));
  EXPECT_FALSE(std::filesystem::exists(dir / "PWNED"));
  EXPECT_FALSE(std::filesystem::exists("PWNED"));
}

// A program that stops itself is let go on, not waited for for ever.
TEST_F(TerminalRunner, AProgramThatStopsItselfIsResumed) {
  const ProgramCommand cmd{
      {"/bin/sh", "-c", "kill -STOP $$; touch \"$1\"", "plotkit", (dir / "done").string()}};
  EXPECT_EQ(run_command(cmd), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "done"));
}

// The notice of a terminal too small for the screen is laid out to the
// terminal's width: the terminal's own wrapping never cuts a number.
TEST(TooSmallNotice, FitsEveryWidthWithEachSizeOnOneLine) {
  for (int cols = 12; cols < 80; ++cols) {
    SCOPED_TRACE(cols);
    const std::string notice = term::too_small_notice(cols, 24);
    std::vector<std::string> lines;
    for (size_t from = 0;;) {
      const size_t end = notice.find("\r\n", from);
      lines.push_back(notice.substr(from, end - from));
      if (end == std::string::npos) break;
      from = end + 2;
    }
    std::string words;
    bool needed_seen = false, this_seen = false;
    for (const std::string& line : lines) {
      EXPECT_LE(static_cast<int>(line.size()), cols) << line;
      needed_seen |= line.find("80 x 25") != std::string::npos;
      this_seen |= line.find(std::to_string(cols) + " x 24).") != std::string::npos;
      words += (words.empty() ? "" : " ") + line;
    }
    EXPECT_TRUE(needed_seen && this_seen) << notice;
    EXPECT_EQ(words, "plotkit needs a terminal of 80 x 25 cells (this one is " +
                         std::to_string(cols) + " x 24). Make it larger to go on.");
  }
  // Wide enough, the two sentences are the two lines.
  EXPECT_EQ(term::too_small_notice(79, 24),
            "plotkit needs a terminal of 80 x 25 cells (this one is 79 x 24).\r\n"
            "Make it larger to go on.");
}

}  // namespace
}  // namespace pk::test

#include "hosts/terminal/tty.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "hosts/common/ending_signals.h"

namespace pk::term {
namespace {

constexpr size_t kSequenceBytes = 256;

// What the signal handlers need, kept where they can reach it safely.
struct SessionState {
  int in_fd = 0, out_fd = 1;
  termios saved{};
  termios raw{};
  bool have_saved = false;
  char enter[kSequenceBytes] = {};
  size_t enter_len = 0;
  char restore[kSequenceBytes] = {};
  size_t restore_len = 0;
  int wake[2] = {-1, -1};
};

SessionState g_session;
// The handlers a crash found in place (a sanitizer's report, the default
// core dump), run once the terminal is given back.
struct sigaction g_crash_saved[32];
volatile sig_atomic_t g_active = 0;  // the terminal is ours: raw and on the alternate screen
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_resumed = 0;
volatile sig_atomic_t g_poked = 0;  // a byte may wait in the wake pipe

constexpr const char* kMouseOn =
    "\x1b[?1000h"   // report presses and releases
    "\x1b[?1002h"   // and motion while a button is down
    "\x1b[?1003h"   // and all motion
    "\x1b[?1006h"   // in the SGR form
    "\x1b[?2004h";  // and pasted text between marks, never taken for keys
constexpr const char* kMouseOff = "\x1b[?2004l\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
constexpr const char* kKittyKeysOn = "\x1b[>27u";

void raw_write(int fd, const char* p, size_t n) {
  while (n) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void poke() {
  if (g_session.wake[1] >= 0) {
    g_poked = 1;  // before the byte: a reader that sees no mark finds no byte to take
    const int saved_errno = errno;
    char c = 1;
    [[maybe_unused]] ssize_t r = ::write(g_session.wake[1], &c, 1);
    errno = saved_errno;
  }
}

// Async-signal-safe: write and tcsetattr only.
void give_back() {
  if (!g_active) return;
  raw_write(g_session.out_fd, g_session.restore, g_session.restore_len);
  if (g_session.have_saved) ::tcsetattr(g_session.in_fd, TCSAFLUSH, &g_session.saved);
  g_active = 0;
}

void take_again() {
  if (g_active || !g_session.have_saved) return;
  ::tcsetattr(g_session.in_fd, TCSAFLUSH, &g_session.raw);
  raw_write(g_session.out_fd, g_session.enter, g_session.enter_len);
  g_active = 1;
}

void on_fatal(int sig) {
  give_back();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// A crash: the terminal comes back first, then the crash goes on as it
// would have without us. A fault the processor raised happens again on
// return, now with the handler that was there before; one sent by kill is
// sent again.
void on_crash(int sig, siginfo_t* info, void*) {
  give_back();
  ::sigaction(sig, &g_crash_saved[sig], nullptr);
  if (!info || info->si_code <= 0) ::raise(sig);
}

void on_stop(int) {
  const int saved_errno = errno;
  const bool was_active = g_active;
  give_back();
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);
  // Running again: SIGCONT has arrived.
  struct sigaction sa {};
  sa.sa_handler = on_stop;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGTSTP, &sa, nullptr);
  if (was_active) {
    take_again();
    g_resumed = 1;
    poke();
  }
  errno = saved_errno;
}

void on_cont(int) {
  // Also after a stop we did not see (SIGSTOP): draw everything again.
  g_resumed = 1;
  poke();
}

void on_winch(int) {
  g_resized = 1;
  poke();
}

void install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = sig == SIGWINCH || sig == SIGCONT ? SA_RESTART : 0;
  ::sigaction(sig, &sa, nullptr);
}

void append(char* buf, size_t* len, const char* s) {
  const size_t n = std::strlen(s);
  if (*len + n >= kSequenceBytes) return;
  std::memcpy(buf + *len, s, n);
  *len += n;
}

// Every signal held off while the ways in and out change: a handler finds
// either the old ones or the new ones.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// A picture's own modes on the way in and out.
char g_picture_on[64] = {};
bool g_kitty_keys = false;  // the screen's way in takes kitty key events
char g_picture_off[64] = {};

void copy_mode(char (&to)[64], std::string_view from) {
  const size_t n = std::min(from.size(), sizeof to - 1);
  std::memcpy(to, from.data(), n);
  to[n] = 0;
}

// The ways in and out of the editor's screen, for reenter() and the
// handlers.
void build_screen_sequences(bool kitty) {
  const SignalsHeld held;
  g_session.enter_len = 0;
  append(g_session.enter, &g_session.enter_len,
         "\x1b[?1049h\x1b[?25l");  // alternate screen, no cursor
  // What a program run meanwhile may have left: a scroll region, the line
  // drawing set, insert mode, origin mode.
  append(g_session.enter, &g_session.enter_len, "\x1b[r\x1b(B\x1b[4l\x1b[?6l");
  append(g_session.enter, &g_session.enter_len, kMouseOn);
  // Kitty keys: every key as an event with its press and release, and the
  // text it types (1 disambiguate, 2 event types, 8 all keys, 16 text), so
  // that no key sends its old byte on release as well.
  if (kitty) append(g_session.enter, &g_session.enter_len, kKittyKeysOn);
  append(g_session.enter, &g_session.enter_len, g_picture_on);
  g_session.restore_len = 0;
  append(g_session.restore, &g_session.restore_len, g_picture_off);
  if (kitty)
    append(g_session.restore, &g_session.restore_len, "\x1b[<u");  // the terminal's own key flags
  append(g_session.restore, &g_session.restore_len, kMouseOff);
  append(g_session.restore, &g_session.restore_len, "\x1b[0m\x1b[?25h\x1b[?1049l");  // main screen
}

}  // namespace

TtySession::TtySession(int in_fd, int out_fd) : in_(in_fd), out_(out_fd) {
  g_session.in_fd = in_fd;
  g_session.out_fd = out_fd;
  if (g_session.wake[0] < 0 && ::pipe(g_session.wake) == 0) {
    for (int fd : g_session.wake) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
}

TtySession::~TtySession() { leave(); }

bool TtySession::enter_raw() {
  if (!::isatty(in_) || !::isatty(out_)) return false;
  if (::tcgetattr(in_, &g_session.saved) != 0) return false;
  g_session.have_saved = true;
  termios raw = g_session.saved;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // Ctrl+Z is the editor's undo: it reaches the editor as 0x1A instead of
  // suspending it. Ctrl+C and Ctrl+\ still end it.
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  g_session.raw = raw;
  // Every way out gives the terminal back.
  for (int sig : kEndingSignals) install(sig, on_fatal);
  for (int sig : kCrashSignals) {
    struct sigaction sa {};
    sa.sa_sigaction = on_crash;
    sigemptyset(&sa.sa_mask);
    // On an alternate stack where one is set (a sanitizer's), so that a
    // stack overflow still gives the terminal back.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    struct sigaction before {};
    ::sigaction(sig, &sa, &before);
    // A second session keeps the handler the first one found: its own would
    // hand the crash back to itself for ever.
    if (!((before.sa_flags & SA_SIGINFO) && before.sa_sigaction == on_crash))
      g_crash_saved[sig] = before;
  }
  install(SIGTSTP, on_stop);
  install(SIGCONT, on_cont);
  install(SIGWINCH, on_winch);
  g_session.restore_len = 0;
  g_session.enter_len = 0;
  if (::tcsetattr(in_, TCSAFLUSH, &raw) != 0) return false;
  g_active = 1;
  return true;
}

void TtySession::enter_screen(bool kitty) {
  g_kitty_keys = kitty;
  build_screen_sequences(kitty);
  write_all(std::string_view(g_session.enter, g_session.enter_len));
}

void TtySession::take_kitty_keys() {
  g_kitty_keys = true;
  build_screen_sequences(true);
  write_all(kKittyKeysOn);
}

void TtySession::take_picture_modes(std::string_view on, std::string_view off) {
  {
    const SignalsHeld held;
    copy_mode(g_picture_on, on);
    copy_mode(g_picture_off, off);
  }
  build_screen_sequences(g_kitty_keys);
  write_all(on);
}

void TtySession::leave() {
  const SignalsHeld held;
  give_back();
}

void TtySession::reenter() {
  const SignalsHeld held;
  take_again();
}

bool TtySession::active() const { return g_active; }

void TtySession::write_all(std::string_view bytes) const {
  raw_write(out_, bytes.data(), bytes.size());
}

bool TtySession::size(TerminalSize* size) const {
  winsize ws{};
  if (::ioctl(out_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return false;
  size->cols = ws.ws_col;
  size->rows = ws.ws_row;
  size->width_px = ws.ws_xpixel;
  size->height_px = ws.ws_ypixel;
  return true;
}

bool TtySession::size(int* cols, int* rows) const {
  winsize ws{};
  if (::ioctl(out_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return false;
  *cols = ws.ws_col;
  *rows = ws.ws_row;
  return true;
}

int TtySession::wake_fd() const { return g_session.wake[0]; }

bool TtySession::take_resized() {
  const bool r = g_resized;
  g_resized = 0;
  return r;
}

bool TtySession::take_resumed() {
  const bool r = g_resumed;
  g_resumed = 0;
  return r;
}

void TtySession::drain_wake() const {
  // Looked at first: the editor polls often, and the pipe is empty unless a
  // handler marked it. A byte written after the mark is cleared is read
  // here or left, with the mark set again, for the next wait to wake on.
  if (!g_poked) return;
  g_poked = 0;
  char buf[64];
  while (::read(g_session.wake[0], buf, sizeof buf) > 0) {
  }
}

}  // namespace pk::term

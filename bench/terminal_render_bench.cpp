// The terminal renderer against ncursesw, side by side in one run: the same
// frame sequences (a full repaint, a 12 x 6 piece dragged across the edit
// window, a one-line scroll of the window, a typed character, a one-cell
// change) drawn into a pipe, with bytes and time per frame reported as
// ratios; the pixel output (sixel and kitty graphics) drawing the same
// sequences beside them. Then the idle CPU of the real plotkit, in text and
// with --pixels, in a pseudo-terminal over 10 s (--idle-seconds=N, 0 to skip).
#define NCURSES_WIDECHAR 1
#include <benchmark/benchmark.h>
#include <curses.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_args.h"
#include "core/editor.h"
#include "core/sheet.h"
#include "core/startup.h"
#include "editor/whole_editor.h"
#include "hosts/headless/headless_host.h"
#include "hosts/terminal/cell_output.h"
#include "hosts/terminal/frame.h"
#include "hosts/terminal/renderer.h"
#include "hosts/common/png_file.h"
#include "hosts/terminal/pixels/pixel_output.h"
#include "platform/sjis.h"
#include "platform/text_code.h"

namespace {

using pk::term::TermFrame;

// ---------------------------------------------------------------- frames

struct Sequence {
  std::string name;
  std::vector<pk::TextScreen> screens;
  // Asks each side to forget what the screen shows before every timed frame. The two screens of
  // that sequence are equal, so comparing frames alone would leave next to nothing to draw.
  bool full_repaint = false;
};

// Returns one half of a double-byte character. Two Shift_JIS bytes are read without a length
// check, so the argument has to be a character that converts to a pair, as the wide glyphs below
// are.
pk::TextCode code_of(const char* utf8, bool right) {
  const std::string s = pk::sjis(utf8);
  const pk::CellPair p =
      pk::sjis_to_text_code(static_cast<uint8_t>(s[0]), static_cast<uint8_t>(s[1]));
  return right ? p.right : p.left;
}

struct Sequences {
  pk::Machine m;
  std::vector<Sequence> all;

  Sequences() {
    pk::WholeEditor ed(m);
    pk::HeadlessHost host;
    host.start(m, [&] { return pk::run_plotkit(ed); });  // the start-up screen and its logo
    host.stop();
    m.attach(nullptr);
    // A sheet full of map: roads, houses and text.
    std::mt19937 rng(3);
    const char* wide[] = {"━", "┃", "■", "□", "家", "道"};
    for (int line = 1; line <= 57; ++line) {
      for (int col = 0; col + 1 < 80;) {
        const int kind = static_cast<int>(rng() % 4);
        if (kind == 0) {
          const char* w = wide[rng() % std::size(wide)];
          ed.sheet.at(line, col) = code_of(w, false);
          ed.sheet.at(line, col + 1) = code_of(w, true);
          col += 2;
        } else {
          ed.sheet.at(line, col) = kind == 1 ? ' ' : static_cast<pk::TextCode>("-|+#"[rng() % 4]);
          col += 1;
        }
      }
    }
    ed.sheet.top_line = 1;
    pk::refresh_edit_window(ed);
    const pk::TextScreen base = m.text;

    all.push_back({"full repaint", {base, base}, true});

    Sequence drag{"drag 12x6"};
    for (int step = 0; step < 2 * 68; ++step) {
      const int col = step < 68 ? step : 2 * 68 - 1 - step;
      m.text = base;
      for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 12; c += 2) {
          const int cell = (4 + r) * 80 + col + c;
          m.text.codes[cell] = code_of(r == 0 || r == 5 ? "━" : "■", false);
          m.text.codes[cell + 1] = code_of(r == 0 || r == 5 ? "━" : "■", true);
          m.text.attrs[cell] = m.text.attrs[cell + 1] = pk::kAttrReverse;
        }
      }
      drag.screens.push_back(m.text);
    }
    all.push_back(drag);

    Sequence scroll{"scroll one line"};
    m.text = base;
    for (int step = 0; step < 2 * 42; ++step) {
      ed.sheet.top_line = step < 42 ? 1 + step : 1 + (2 * 42 - 1 - step);
      pk::refresh_edit_window(ed);
      scroll.screens.push_back(m.text);
    }
    all.push_back(scroll);

    Sequence typed{"typed character"};
    for (int step = 0; step < 2 * 30; ++step) {
      m.text = base;
      const int shown = step < 30 ? step : 2 * 30 - step;  // typed, then taken back
      for (int k = 0; k < shown; ++k) m.text.codes[19 * 80 + 20 + k] = static_cast<pk::TextCode>('a' + k % 26);
      typed.screens.push_back(m.text);
    }
    all.push_back(typed);

    Sequence one{"one cell"};
    for (int step = 0; step < 2; ++step) {
      m.text = base;
      m.text.codes[12 * 80 + 40] = step ? 'A' : 'B';
      one.screens.push_back(m.text);
    }
    all.push_back(one);
    m.text = base;
  }
};

// Built at the first call, which main makes while registering, so the set-up is not timed. The
// benchmarks hold pointers into the vector, which must not grow afterwards.
Sequences& sequences() {
  static Sequences s;
  return s;
}

// ---------------------------------------------------------------- the pipe

// Everything written is read and counted on the other side, as a terminal would.
struct Pipe {
  int fds[2] = {-1, -1};
  // Atomic because the reader thread adds to it while the benchmark thread takes its counts.
  std::atomic<uint64_t> bytes{0};
  std::thread reader;
  Pipe() {
    if (::pipe(fds) != 0) std::abort();
    reader = std::thread([this] {
      char buf[65536];
      ssize_t n;
      while ((n = ::read(fds[0], buf, sizeof buf)) > 0) bytes += static_cast<uint64_t>(n);
    });
  }
  ~Pipe() {
    // Closing the write end is what makes the reader's read return 0. Joining first would wait for
    // ever, and so would a duplicate of this descriptor left open elsewhere.
    if (fds[1] >= 0) ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
  }
  // A pipe may take only part of the data, so the loop goes on from where the last write stopped.
  // When the pipe is full the write blocks until the reader catches up, and that wait counts in
  // the frame time.
  void write_all(const std::string& s) const {
    const char* p = s.data();
    size_t left = s.size();
    while (left) {
      ssize_t w = ::write(fds[1], p, left);
      if (w <= 0) return;
      p += w;
      left -= static_cast<size_t>(w);
    }
  }
};

struct Result {
  double ns_per_frame = 0;
  double bytes_per_frame = 0;
};
// Each entry is filled from two places: record() sets the bytes, RatioReporter the time. Both must
// arrive at the same key, such as "one cell/plotkit".
std::map<std::string, Result> g_results;  // "<case>/<side>"

void record(benchmark::State& state, const std::string& key, const Pipe& pipe,
            uint64_t bytes_before, uint64_t frames) {
  // Let the reader catch up before counting.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double per_frame =
      static_cast<double>(pipe.bytes - bytes_before) / static_cast<double>(frames);
  state.counters["bytes_per_frame"] = per_frame;
  // The library may call a benchmark several times while it settles on an iteration count; each
  // call overwrites the figure, so the last one stays.
  g_results[key].bytes_per_frame = per_frame;
}

// ---------------------------------------------------------------- ours

// Plays the sequence through `output`, a frame a step, into a pipe that a
// reader drains as a terminal would, and records the bytes a frame under
// `key`.
void play(benchmark::State& state, const Sequence* seq, pk::term::ScreenOutput& output,
          const std::string& key) {
  pk::Machine& m = sequences().m;
  std::string out;
  Pipe pipe;
  // The first frame is drawn before timing, as it would already be on screen.
  m.text = seq->screens.back();
  ++m.text.generation;
  output.present(m, out);
  pipe.write_all(out);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const uint64_t before = pipe.bytes;
  uint64_t frames = 0;
  size_t i = 0;
  for (auto _ : state) {
    m.text = seq->screens[i];
    ++m.text.generation;
    if (++i == seq->screens.size()) i = 0;
    if (seq->full_repaint) output.invalidate();
    out.clear();
    output.present(m, out);
    pipe.write_all(out);
    ++frames;
  }
  record(state, key, pipe, before, frames);
}

void bm_plotkit(benchmark::State& state, const Sequence* seq) {
  // As ncurses does: glyphs of ambiguous width are taken one cell wide.
  pk::term::CellOutput output(pk::term::ColourDepth::Indexed256, pk::term::UnsureWidth::Narrow);
  play(state, seq, output, seq->name + "/plotkit");
  state.counters["scrolls"] = static_cast<double>(output.stats().scrolls);
}

// ---------------------------------------------------------------- pixels

// The pixel output in a terminal of 8 x 17 cells (a row free below the
// picture for sixel), scale 1.
pk::term::PixelSetup pixel_setup(pk::term::PixelProtocol protocol) {
  pk::term::PixelSetup setup;
  setup.protocol = protocol;
  setup.cell_w_px = 8;
  setup.cell_h_px = 17;
  setup.size = {80, 25, 640, 425};
  return setup;
}

void bm_pixels(benchmark::State& state, const Sequence* seq, pk::term::PixelProtocol protocol) {
  pk::term::PixelOutput output(pixel_setup(protocol));
  play(state, seq, output,
       seq->name + (protocol == pk::term::PixelProtocol::Sixel ? "/sixel" : "/kitty"));
}

// The PNG file of the full frame, as --render and the window's goldens
// write it: what a full repaint in kitty graphics is weighed against.
size_t frame_png_bytes() {
  Sequences& s = sequences();
  s.m.text = s.all.front().screens.front();
  ++s.m.text.generation;
  pk::Compositor compositor;
  compositor.hide_pointer();
  compositor.compose(s.m, true);
  std::string png, error;
  pk::encode_png(compositor.image(), &png, &error);
  return png.size();
}

// ---------------------------------------------------------------- ncurses

char32_t decode(const pk::term::TermCell& c) {
  const auto* p = reinterpret_cast<const unsigned char*>(c.utf8);
  if (c.len == 0) return U' ';
  if (p[0] < 0x80) return p[0];
  const int n = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : 2;
  // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes.
  // For "━", E2 94 81, n is 3: 2, then 2 << 6 | 0x14 = 0x94, then 0x94 << 6 | 1 = 0x2501.
  char32_t ch = p[0] & (0x7F >> n);
  for (int k = 1; k < n && k < c.len; ++k) ch = ch << 6 | (p[k] & 0x3F);
  return ch;
}

struct Curses {
  SCREEN* screen = nullptr;
  FILE* out = nullptr;
  FILE* in = nullptr;
  // Maps a foreground and background index to its ncurses pair number, so colours that round to
  // the same two indexes share one pair.
  std::map<std::pair<int, int>, int> pairs;

  explicit Curses(int fd) {
    // The stream gets a duplicate, so fclose in the destructor leaves the pipe's own descriptor
    // for Pipe to close.
    out = ::fdopen(::dup(fd), "w");
    in = std::fopen("/dev/null", "r");
    screen = ::newterm("xterm-256color", out, in);
    ::set_term(screen);
    ::start_color();
    ::curs_set(0);
    ::leaveok(stdscr, TRUE);
  }
  ~Curses() {
    ::endwin();
    ::delscreen(screen);
    // The streams go last because endwin still writes to the terminal. Closing this one also
    // removes the second writer that would keep the pipe's reader from seeing the end.
    std::fclose(out);
    std::fclose(in);
  }
  int pair_for(uint32_t fg, uint32_t bg) {
    const int f = pk::term::nearest_256(fg), b = pk::term::nearest_256(bg);
    auto it = pairs.find({f, b});
    if (it != pairs.end()) return it->second;
    const int n = ::alloc_pair(f, b);
    pairs[{f, b}] = n;
    return n;
  }
  void put(const TermFrame& frame, int i) {
    const pk::term::TermCell& c = frame[i];
    // The lead cell has already written the glyph that covers this column; writing here would
    // break it.
    if (c.flags & pk::term::kWideTail) return;
    const wchar_t ch[2] = {static_cast<wchar_t>(decode(c)), 0};
    cchar_t cc;
    ::setcchar(&cc, ch, c.flags & pk::term::kBlink ? A_BLINK : A_NORMAL, 0, nullptr);
    const int pair = pair_for(c.fg, c.bg);
    // setcchar takes the pair as a short, so it is given 0 and the full number is stored in the
    // cell directly.
    cc.ext_color = pair;
    mvwadd_wch(stdscr, i / 80, i % 80, &cc);
    // A glyph ncurses counts one cell wide where the screen has two: a blank after it.
    if ((c.flags & pk::term::kWideLead) && ::wcwidth(ch[0]) == 1) {
      const wchar_t sp[2] = {L' ', 0};
      ::setcchar(&cc, sp, A_NORMAL, 0, nullptr);
      cc.ext_color = pair;
      mvwadd_wch(stdscr, i / 80, i % 80 + 1, &cc);
    }
  }
};

void bm_ncurses(benchmark::State& state, const Sequence* seq) {
  Sequences& s = sequences();
  pk::Machine& m = s.m;
  pk::term::FramePainter painter;
  TermFrame frame{}, last{};
  Pipe pipe;
  {
    // The inner scope ends curses before the pipe: its duplicate of the write end must be closed
    // by the time ~Pipe joins the reader.
    Curses curses(pipe.fds[1]);
    m.text = seq->screens.back();
    ++m.text.generation;
    painter.paint(m, frame);
    for (int i = 0; i < pk::kScreenCells; ++i) curses.put(frame, i);
    ::wrefresh(stdscr);
    last = frame;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const uint64_t before = pipe.bytes;
    uint64_t frames = 0;
    size_t i = 0;
    for (auto _ : state) {
      m.text = seq->screens[i];
      ++m.text.generation;
      if (++i == seq->screens.size()) i = 0;
      const pk::term::RowMask rows = painter.paint(m, frame);
      if (seq->full_repaint) {
        ::clearok(curscr, TRUE);
        for (int c = 0; c < pk::kScreenCells; ++c) curses.put(frame, c);
      } else {
        // Only what changed goes in, as an application that knows it would.
        for (int c = 0; c < pk::kScreenCells; ++c)
          if (rows[c / 80] && frame[c] != last[c]) curses.put(frame, c);
      }
      ::wrefresh(stdscr);
      last = frame;
      ++frames;
    }
    std::fflush(curses.out);
    // Counted while curses is still alive, so the sequences endwin sends on leaving are not
    // charged to the frames.
    record(state, seq->name + "/ncurses", pipe, before, frames);
  }
}

// Captures the time per frame of each run for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      std::string name = r.benchmark_name();
      // Cuts the 9 characters of "terminal/", turning "terminal/one cell/ncurses" into the key
      // record() used.
      if (name.rfind("terminal/", 0) == 0) name = name.substr(9);
      g_results[name].ns_per_frame = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// ---------------------------------------------------------------- idle CPU

// With `pixels`, plotkit --pixels in a pseudo-terminal that answers as a
// sixel terminal of 8 x 17 cells does.
double idle_cpu_percent(int seconds, bool pixels = false) {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::string plotkit = (exe.parent_path().parent_path() / "plotkit").string();
  const auto home =
      std::filesystem::temp_directory_path() / ("plotkit_idle_" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("PLOTKIT_HOME", home.c_str(), 1);
    if (pixels) ::execl(plotkit.c_str(), plotkit.c_str(), "--pixels", static_cast<char*>(nullptr));
    ::execl(plotkit.c_str(), plotkit.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) return -1;
  std::atomic<bool> stop{false};
  std::thread drain([&] {
    char buf[4096];
    ssize_t n;
    while (!stop && (n = ::read(master, buf, sizeof buf)) > 0) {
      if (!pixels) continue;
      const std::string got(buf, static_cast<size_t>(n));
      std::string reply;
      if (got.find("\x1b[16t") != std::string::npos) reply += "\x1b[6;17;8t";
      if (got.find("\x1b[c") != std::string::npos) reply += "\x1b[?63;4c";
      if (!reply.empty()) [[maybe_unused]] ssize_t w = ::write(master, reply.data(), reply.size());
    }
  });
  char state = '?';
  auto cpu_ticks = [&] {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* f = std::fopen(path, "r");
    if (!f) return -1L;
    char buf[1024] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    const char* p = std::strrchr(buf, ')');
    long utime = 0, stime = 0;
    // Fields after the name: state is 3rd; utime 14th and stime 15th overall.
    if (p)
      std::sscanf(p + 2, "%c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &state, &utime,
                  &stime);
    return state == 'Z' || state == 'X' ? -1L : utime + stime;  // it must still be running
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // start-up and the first frame
  const long before = cpu_ticks();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const long after = cpu_ticks();
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  stop = true;
  ::close(master);
  drain.join();
  std::filesystem::remove_all(home, ec);
  if (before < 0 || after < 0) return -1;
  return 100.0 * static_cast<double>(after - before) / static_cast<double>(::sysconf(_SC_CLK_TCK)) /
         seconds;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  pk::bench::BenchArgs parsed = pk::bench::take_bench_args(argc, argv);
  const int idle_seconds = parsed.idle_seconds;
  std::vector<char*>& args = parsed.rest;
  int bench_argc = static_cast<int>(args.size());
  for (const Sequence& seq : sequences().all) {
    benchmark::RegisterBenchmark(("terminal/" + seq.name + "/plotkit").c_str(), bm_plotkit, &seq);
    benchmark::RegisterBenchmark(("terminal/" + seq.name + "/ncurses").c_str(), bm_ncurses, &seq);
    benchmark::RegisterBenchmark(("terminal/" + seq.name + "/sixel").c_str(), bm_pixels, &seq,
                                 pk::term::PixelProtocol::Sixel);
    benchmark::RegisterBenchmark(("terminal/" + seq.name + "/kitty").c_str(), bm_pixels, &seq,
                                 pk::term::PixelProtocol::Kitty);
  }
  benchmark::Initialize(&bench_argc, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // The goal: fewer bytes than ncursesw for every sequence.
  std::printf("\n%-16s %12s %12s %7s %6s %12s %12s %7s\n", "case", "bytes/frame", "ncurses",
              "ratio", "goal", "ns/frame", "ncurses", "ratio");
  for (const Sequence& seq : sequences().all) {
    const Result ours = g_results[seq.name + "/plotkit"], theirs = g_results[seq.name + "/ncurses"];
    if (theirs.ns_per_frame == 0) continue;
    const double bytes_ratio = ours.bytes_per_frame / theirs.bytes_per_frame;
    std::printf("%-16s %12.1f %12.1f %7.2f %6s %12.0f %12.0f %7.2f\n", seq.name.c_str(),
                ours.bytes_per_frame, theirs.bytes_per_frame, bytes_ratio,
                bytes_ratio < 1 ? "< 1 ok" : "< 1 NO", ours.ns_per_frame, theirs.ns_per_frame,
                ours.ns_per_frame / theirs.ns_per_frame);
  }
  // The pixel output beside the text output's: a one-cell change and a
  // typed character within 2 KB, a full repaint in kitty graphics within
  // 1.5 times the frame's PNG.
  const double png = static_cast<double>(frame_png_bytes());
  std::printf("\npixels (scale 1; the frame's PNG %.0f bytes)\n", png);
  std::printf("%-16s %12s %12s %12s %12s %12s %12s  %s\n", "case", "text B", "sixel B",
              "kitty B", "text ns", "sixel ns", "kitty ns", "goal");
  for (const Sequence& seq : sequences().all) {
    const Result text = g_results[seq.name + "/plotkit"];
    const Result sixel = g_results[seq.name + "/sixel"], kitty = g_results[seq.name + "/kitty"];
    if (kitty.ns_per_frame == 0) continue;
    std::string goal;
    if (seq.name == "one cell" || seq.name == "typed character") {
      goal = std::max(sixel.bytes_per_frame, kitty.bytes_per_frame) <= 2048 ? "<= 2 KB ok"
                                                                            : "<= 2 KB NO";
    } else if (seq.full_repaint) {
      goal = kitty.bytes_per_frame <= 1.5 * png ? "kitty <= PNG x 1.5 ok" : "kitty <= PNG x 1.5 NO";
    }
    std::printf("%-16s %12.1f %12.1f %12.1f %12.0f %12.0f %12.0f  %s\n", seq.name.c_str(),
                text.bytes_per_frame, sixel.bytes_per_frame, kitty.bytes_per_frame,
                text.ns_per_frame, sixel.ns_per_frame, kitty.ns_per_frame, goal.c_str());
  }
  if (idle_seconds > 0) {
    const double pixel_cpu = idle_cpu_percent(idle_seconds, true);
    if (pixel_cpu >= 0)
      std::printf("\nidle plotkit --pixels (sixel) in a pseudo-terminal: %.2f %% CPU over %d s\n",
                  pixel_cpu, idle_seconds);
    const double cpu = idle_cpu_percent(idle_seconds);
    if (cpu < 0) {
      std::printf(
          "\nidle CPU not measured: plotkit did not keep running (build the plotkit target too)\n");
      return 1;
    }
    std::printf("\nidle plotkit in a pseudo-terminal: %.2f %% CPU over %d s\n", cpu, idle_seconds);
  }
  benchmark::Shutdown();
  return 0;
}

// The command line as GNU programs read theirs: options anywhere, -h,
// "--" ending the options, "-" for standard output; and the exit statuses
// and streams of the real program for each kind of command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "e2e/pty_run.h"
#include "e2e/tmux_session.h"
#include "rig.h"

namespace pk::test {
namespace {

namespace fs = std::filesystem;
using Job = CommandLine::Job;
using Args = std::vector<std::string>;

// Each row gives the words without the program's name and is compared on the job, the host, the
// mouse setting and the words left over. A row that names no host or mouse option therefore also
// shows that none was set by accident.
TEST(CommandLine, OptionsGoAnywhereAndTheOperandsAreTheTail) {
  struct Case {
    const char* name;
    Args args;
    Job job;
    HostChoice host;
    MouseSetting mouse;
    Args rest;  // the tail, or the job's file names
  };
  // The row "-- after the map" shows how the words are split: --grph is taken as an option, "--"
  // itself is dropped, and -h and --mouse behind it stay plain words. The job is therefore still
  // Edit and the mouse setting still Detect. /M is no option at all and stays in the tail in its
  // place.
  const Case cases[] = {
      {"nothing", {}, Job::Edit, HostChoice::Unset, MouseSetting::Detect, {}},
      {"a map", {"town.txt"}, Job::Edit, HostChoice::Unset, MouseSetting::Detect, {"town.txt"}},
      {"the switch and a map", {"--window", "/M", "my town.txt"}, Job::Edit, HostChoice::Window,
       MouseSetting::Detect, {"/M", "my town.txt"}},
      {"an option after the map is the option", {"town.txt", "--mouse"}, Job::Edit,
       HostChoice::Unset, MouseSetting::On, {"town.txt"}},
      {"options between the words", {"/M", "--terminal", "a.txt", "--no-mouse"}, Job::Edit,
       HostChoice::Terminal, MouseSetting::Off, {"/M", "a.txt"}},
      {"-- ends the options", {"--", "--help"}, Job::Edit, HostChoice::Unset,
       MouseSetting::Detect, {"--help"}},
      {"-- after the map", {"--grph", "a.txt", "--", "-h", "--mouse"}, Job::Edit,
       HostChoice::Unset, MouseSetting::Detect, {"a.txt", "-h", "--mouse"}},
      {"- is an operand", {"-"}, Job::Edit, HostChoice::Unset, MouseSetting::Detect, {"-"}},
      {"the last mouse option wins", {"--mouse", "--no-mouse"}, Job::Edit, HostChoice::Unset,
       MouseSetting::Off, {}},
      {"a long option by its beginning", {"--no-m", "--wind", "x"}, Job::Edit, HostChoice::Window,
       MouseSetting::Off, {"x"}},
      {"-h", {"x.txt", "-h"}, Job::Help, HostChoice::Unset, MouseSetting::Detect, {}},
      {"help wins over what follows", {"--grph", "--help", "--bogus"}, Job::Help,
       HostChoice::Unset, MouseSetting::Detect, {}},
      {"version", {"--version"}, Job::Version, HostChoice::Unset, MouseSetting::Detect, {}},
      {"render", {"--render", "m.txt", "m.png"}, Job::Render, HostChoice::Unset,
       MouseSetting::Detect, {"m.txt", "m.png"}},
      {"render to standard output", {"--render", "m.txt", "-"}, Job::Render, HostChoice::Unset,
       MouseSetting::Detect, {"m.txt", "-"}},
      {"render with the option last", {"m.txt", "--render", "m.png"}, Job::Render,
       HostChoice::Unset, MouseSetting::Detect, {"m.txt", "m.png"}},
      {"export", {"--export-utf8", "m.txt"}, Job::ExportUtf8, HostChoice::Unset,
       MouseSetting::Detect, {"m.txt"}},
      {"-- in a conversion", {"--export-utf8", "--", "-m.txt", "--out"}, Job::ExportUtf8,
       HostChoice::Unset, MouseSetting::Detect, {"-m.txt", "--out"}},
      {"import with nothing", {"--import-utf8"}, Job::ImportUtf8, HostChoice::Unset,
       MouseSetting::Detect, {}},
      {"import from standard input", {"--import-utf8", "-", "copy.txt"}, Job::ImportUtf8,
       HostChoice::Unset, MouseSetting::Detect, {"-", "copy.txt"}},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse_command_line(c.args);
    // A line refused by mistake carries its reason in `error`, so that is printed with the wrong
    // job.
    EXPECT_EQ(line.job, c.job) << c.name << ": " << line.error;
    EXPECT_EQ(line.host, c.host) << c.name;
    EXPECT_EQ(line.options.mouse, c.mouse) << c.name;
    EXPECT_EQ(line.args, c.rest) << c.name;
  }
  // The table has no column for this flag, so it is checked here, once before the file names and
  // once after them.
  EXPECT_TRUE(parse_command_line({"--render", "--plain", "a", "b"}).plain_render);
  EXPECT_TRUE(parse_command_line({"--render", "a", "b", "--plain"}).plain_render);
}

// One option stands before the map and one after it. The key that was not named must stay up,
// which would show a mix-up between the three flags.
TEST(CommandLine, HeldKeysAreSetByTheirOptions) {
  const CommandLine line = parse_command_line({"--shift", "map.txt", "--ctrl"});
  EXPECT_TRUE(line.options.shift_held);
  EXPECT_FALSE(line.options.grph_held);
  EXPECT_TRUE(line.options.ctrl_held);
}

TEST(CommandLine, TheTerminalsOutputIsTextUnlessPixelsAreAskedFor) {
  // A bare --pixels asks for detection, while a value fixes the format. Where both kinds are given
  // the later word wins: --pixels then --text ends as Text, and --text then --pixels=kitty ends as
  // Kitty.
  const std::pair<Args, PixelSetting> cases[] = {
      {{}, PixelSetting::Text},
      {{"--pixels"}, PixelSetting::Detect},
      {{"--pixels=sixel", "map.txt"}, PixelSetting::Sixel},
      {{"--pix=kitty"}, PixelSetting::Kitty},
      {{"--pixels", "--text"}, PixelSetting::Text},
      {{"--text", "--pixels=kitty"}, PixelSetting::Kitty},
  };
  for (const auto& [args, pixels] : cases) {
    const CommandLine line = parse_command_line(args);
    EXPECT_EQ(line.job, Job::Edit);
    // The first row has no words, so args[0] may not be read for it.
    EXPECT_EQ(line.options.pixels, pixels) << (args.empty() ? "" : args[0]);
  }
}

// The message is compared whole and has no "plotkit: " in front, which appears only on the real
// program's standard error.
TEST(CommandLine, AWrongOptionIsRefusedWithWhatWasWrong) {
  struct Case {
    Args args;
    const char* error;
  };
  // In -hv the unknown letter wins although h comes first in the same word, whereas a separate
  // --help wins over a later --bogus. The editor's options are refused with a conversion on either
  // side of it: --window comes after --export-utf8, --mouse before --render.
  const Case cases[] = {
      {{"--colour"}, "unknown option --colour"},
      {{"town.txt", "--colour"}, "unknown option --colour"},
      {{"--mice"}, "unknown option --mice"},
      {{"-x"}, "unknown option -x"},
      {{"-hv"}, "unknown option -v"},
      {{"--help=yes"}, "option --help takes no argument"},
      {{"--render", "m.txt"}, "--render takes a map file and a PNG file"},
      {{"--render", "a", "b", "c"}, "--render takes a map file and a PNG file"},
      {{"--plain", "a", "b"}, "--plain goes with --render"},
      {{"--render", "a", "b", "--export-utf8"}, "--render and --export-utf8 cannot be combined"},
      {{"--export-utf8", "m.txt", "--window"}, "--window is for the editor, not for --export-utf8"},
      {{"--mouse", "--render", "a", "b"}, "--mouse is for the editor, not for --render"},
      {{"--pixels=regis"}, "option --pixels takes sixel or kitty, not regis"},
      {{"--text=yes"}, "option --text takes no argument"},
      {{"--pixels=kitty", "--render", "a", "b"}, "--pixels is for the editor, not for --render"},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse_command_line(c.args);
    EXPECT_EQ(line.job, Job::Refused) << c.error;
    EXPECT_EQ(line.error, c.error);
  }
}

// A folder with a map in it, where the program runs with no terminal and
// no display.
class ProgramRun : public ::testing::Test {
 protected:
  struct Outcome {
    // No real exit status is negative, so -1 cannot be mistaken for one.
    int status = -1;
    std::string out, err;
  };

  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char name[] = "/tmp/plotkit-cmdline-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
    // Exported, this map gives "abc\n": the line end becomes a single newline and the closing 0x1A
    // is not written.
    Rig::write_file((dir_ / "map.txt").string(), "abc\r\n\x1a");
    // A name that starts with a dash can be given as a file only after "--".
    Rig::write_file((dir_ / "-odd.txt").string(), "odd\r\n\x1a");
  }
  void TearDown() override {
    // With an error code remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // `args` as the shell reads them; standard output goes to `out_to`.
  Outcome run(const std::string& args, const std::string& out_to = "out") const {
    // The command's own streams go to files, so the status echoed at the end is all the shell
    // prints. `args` is left unquoted on purpose: the shell splits it into words. The cd makes the
    // relative names, ./home included, fall inside the test's folder.
    const std::string status = e2e::run(
        "cd " + e2e::shell_quote(dir_.string()) +
        " && env -u DISPLAY -u WAYLAND_DISPLAY PLOTKIT_HOME=./home " +
        e2e::shell_quote(e2e::plotkit_binary()) + " " + args + " </dev/null >" + out_to +
        " 2>err; echo $?");
    return {std::atoi(status.c_str()), read("out"), read("err")};
  }
  std::string read(const char* name) const {
    // A file that is not there reads as an empty string, which is what a run sent to /dev/full
    // leaves for "out". Binary mode keeps the PNG bytes and line ends as written.
    std::ifstream f(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

// Status 0 means the job was done, 1 that it could not be carried out, and 2 that the command line
// was refused, with the reason on standard error and nothing on standard output.
TEST_F(ProgramRun, EachCommandLineEndsWithItsStatusAndItsStreams) {
  // The eight bytes every PNG file begins with; the picture behind them is not compared.
  const std::string png_start = "\x89PNG\r\n\x1a\n";
  struct Case {
    const char* args;
    const char* out_to;
    int status;
    std::string out_start;  // what standard output begins with
    std::string err_start;  // what standard error begins with ("" : nothing)
  };
  // Every write to /dev/full fails for lack of space. Short text such as the version can wait in a
  // buffer, so the program notices the failure only if it also checks the flush.
  const Case cases[] = {
      {"-h", "out", 0, "usage: plotkit [host options]", ""},
      {"--help", "out", 0, "usage: plotkit [host options]", ""},
      {"--version", "out", 0, "plotkit 1.00\n", ""},
      {"--help", "/dev/full", 1, "", "plotkit: write error: No space left on device\n"},
      {"-h", "/dev/full", 1, "", "plotkit: write error: No space left on device\n"},
      {"--version", "/dev/full", 1, "", "plotkit: write error: No space left on device\n"},
      {"--colour", "out", 2, "", "plotkit: unknown option --colour\nusage: plotkit"},
      {"map.txt --colour", "out", 2, "", "plotkit: unknown option --colour\n"},
      {"--render map.txt", "out", 2, "", "plotkit: --render takes a map file and a PNG file\n"},
      {"--export-utf8 a b c", "out", 2, "", "plotkit: --export-utf8 takes at most two file"},
      // The options after the map are taken: the editor then finds no
      // terminal, not a map named --mouse.
      {"map.txt --mouse", "out", 1, "", "plotkit: no terminal and no display"},
      {"--export-utf8 map.txt", "out", 0, "abc\n", ""},
      {"map.txt --export-utf8", "out", 0, "abc\n", ""},
      {"--export-utf8 -- -odd.txt", "out", 0, "odd\n", ""},
      {"--export-utf8 map.txt >/dev/full", "/dev/full", 1, "",
       "plotkit: cannot write the standard output"},
      {"--render map.txt -", "out", 0, png_start, ""},
      {"--render --plain map.txt -", "out", 0, png_start, ""},
      {"--render map.txt - --plain", "out", 0, png_start, ""},
      {"--render -- -odd.txt -", "out", 0, png_start, ""},
      {"--render map.txt -", "/dev/full", 1, "",
       "plotkit: cannot write the standard output: No space left on device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " >" + c.out_to);
    // A run sent to /dev/full does not touch "out", so the file of the row before would be read as
    // this one's output. "err" needs no such care, as each run's redirection empties it.
    fs::remove(dir_ / "out");
    const Outcome o = run(c.args, c.out_to);
    EXPECT_EQ(o.status, c.status) << o.err;
    // Every string begins with the empty one, so a row that expects nothing needs a check of its
    // own.
    if (c.out_start.empty()) {
      EXPECT_EQ(o.out, "");
    } else {
      // substr stops at the end of a shorter output, so too little output fails the comparison and
      // does not throw.
      EXPECT_EQ(o.out.substr(0, c.out_start.size()), c.out_start);
    }
    if (c.err_start.empty()) {
      EXPECT_EQ(o.err, "");
    } else {
      EXPECT_EQ(o.err.substr(0, c.err_start.size()), c.err_start) << o.err;
    }
  }
}

// A start that finds no mouse shows the driver's pages and ends with
// status 1, as a start that cannot run; a picture never goes to a terminal.
TEST(ProgramInATerminal, StartsThatCannotRunEndWithStatusOne) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> args;
    const char* shows;
  };
  // The first two rows reach the same advice by different ways: a terminal type without the means
  // for a mouse, and a capable one with the mouse turned off by option.
  const Case cases[] = {
      {"TERM=dumb", {{"TERM", "dumb"}}, {}, "start it with --mouse"},
      {"--no-mouse", {{"TERM", "xterm-256color"}}, {"--no-mouse"}, "start it with --mouse"},
      {"--render to a terminal", {{"TERM", "xterm-256color"}},
       {"--render", PLOTKIT_TEST_DATA "/maps/every_cell_kind.txt", "-"}, "not written to a terminal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row is const, so the locale is added to a copy.
    auto env = c.env;
    env.emplace_back("LC_ALL", "C.UTF-8");
    // The prompt asks for any key, and the space is the answer that lets the program go on to its
    // end.
    const e2e::PtyRun run =
        e2e::run_in_pty(env, e2e::type_after("何かキーを押して下さい！", " "), c.args);
    EXPECT_NE(run.output.find(c.shows), std::string::npos) << run.output;
    // Four bytes are enough here, and they hold no newline, which a terminal may change to "\r\n"
    // on the way.
    EXPECT_EQ(run.output.find("\x89PNG"), std::string::npos);
    // The status is the raw one from wait, not the exit code: on Linux an exit with 1 reads 256,
    // and a raw 1 would be death by signal 1. Both macros are needed to tell them apart.
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
  }
}

}  // namespace
}  // namespace pk::test

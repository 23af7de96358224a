/*
 * Feeds argument lists to parse_command_line and checks the CommandLine it returns. Options are
 * read from the front until the first word that is not one, or until a job option such as
 * --render, which claims what follows as its own arguments. A refused line carries its reason in
 * the error field. The tests share no state and start no editor, so table rows can be added or
 * reordered freely.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace pk::test {
namespace {

using Job = CommandLine::Job;
using Args = std::vector<std::string>;

TEST(CommandLine, HostOptionsComeFirstAndTheRestIsTheTail) {
  struct Case {
    const char* name;
    Args args;
    Job job;
    HostChoice host;
    MouseSetting mouse;
    Args rest;  // the tail, or the job's own arguments
  };
  // With --window /M "my town.txt", the host becomes Window, /M ends the options and both
  // remaining words form the tail, the space intact. A bare -- is dropped from the tail, and
  // --help discards the words after it.
  const Case cases[] = {
      {"nothing", {}, Job::Edit, HostChoice::Unset, MouseSetting::Detect, {}},
      {"a map", {"town.txt"}, Job::Edit, HostChoice::Unset, MouseSetting::Detect, {"town.txt"}},
      {"the switch and a map", {"--window", "/M", "my town.txt"}, Job::Edit, HostChoice::Window,
       MouseSetting::Detect, {"/M", "my town.txt"}},
      {"options after the first word are the tail's", {"--terminal", "a.txt", "--no-mouse"},
       Job::Edit, HostChoice::Terminal, MouseSetting::Detect, {"a.txt", "--no-mouse"}},
      {"-- ends the options", {"--", "--help"}, Job::Edit, HostChoice::Unset,
       MouseSetting::Detect, {"--help"}},
      {"the last mouse option wins", {"--mouse", "--no-mouse"}, Job::Edit, HostChoice::Unset,
       MouseSetting::Off, {}},
      {"--mouse", {"--mouse", "x"}, Job::Edit, HostChoice::Unset, MouseSetting::On, {"x"}},
      {"help", {"--grph", "--help", "x"}, Job::Help, HostChoice::Unset, MouseSetting::Detect, {}},
      {"version", {"--version"}, Job::Version, HostChoice::Unset, MouseSetting::Detect, {}},
      {"render", {"--render", "m.txt", "m.png"}, Job::Render, HostChoice::Unset,
       MouseSetting::Detect, {"m.txt", "m.png"}},
      {"export takes the rest", {"--export-utf8", "m.txt", "--window"}, Job::ExportUtf8,
       HostChoice::Unset, MouseSetting::Detect, {"m.txt", "--window"}},
      {"import with nothing", {"--import-utf8"}, Job::ImportUtf8, HostChoice::Unset,
       MouseSetting::Detect, {}},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse_command_line(c.args);
    EXPECT_EQ(line.job, c.job) << c.name;
    EXPECT_EQ(line.host, c.host) << c.name;
    EXPECT_EQ(line.options.mouse, c.mouse) << c.name;
    EXPECT_EQ(line.args, c.rest) << c.name;
  }
}

// --grph is left out on purpose, so a flag set by the wrong option shows up.
TEST(CommandLine, HeldKeysAreSetByTheirOptions) {
  const CommandLine line = parse_command_line({"--shift", "--ctrl", "map.txt"});
  EXPECT_TRUE(line.options.shift_held);
  EXPECT_FALSE(line.options.grph_held);
  EXPECT_TRUE(line.options.ctrl_held);
}

TEST(CommandLine, AWrongOptionIsRefusedWithWhatWasWrong) {
  struct Case {
    Args args;
    const char* error;
  };
  // --m is refused although --mouse begins with it: options are not abbreviated. One and three
  // arguments bracket the two that --render needs.
  const Case cases[] = {
      {{"--colour"}, "unknown option --colour"},
      {{"--window", "--m"}, "unknown option --m"},
      {{"--render", "m.txt"}, "--render takes a map file and a PNG file"},
      {{"--render", "a", "b", "c"}, "--render takes a map file and a PNG file"},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse_command_line(c.args);
    EXPECT_EQ(line.job, Job::Refused) << c.error;
    EXPECT_EQ(line.error, c.error);
  }
}

}  // namespace
}  // namespace pk::test

/*
 * Turns the arguments into one CommandLine in a single pass from the left. Options that only set
 * something are applied from a table and the pass goes on; a job option ends the pass at once. The
 * first word without "--" in front, or the word after a bare "--", starts the editor's tail, and
 * nothing from there on is read as a host option.
 */
#include "app/command_line.h"

#include <utility>

namespace pk {
namespace {

// A host option that only sets something.
struct HostOption {
  const char* name;
  void (*apply)(CommandLine& line);
};

// Entries that set the same field override each other in command-line order: "--terminal --window"
// leaves Window.
constexpr HostOption kHostOptions[] = {
    {"--terminal", [](CommandLine& l) { l.host = HostChoice::Terminal; }},
    {"--window", [](CommandLine& l) { l.host = HostChoice::Window; }},
    {"--shift", [](CommandLine& l) { l.options.shift_held = true; }},
    {"--grph", [](CommandLine& l) { l.options.grph_held = true; }},
    {"--ctrl", [](CommandLine& l) { l.options.ctrl_held = true; }},
    {"--mouse", [](CommandLine& l) { l.options.mouse = MouseSetting::On; }},
    {"--no-mouse", [](CommandLine& l) { l.options.mouse = MouseSetting::Off; }},
};

// Works on a copy of `line`, so whatever was set before the job word stays in the result.
CommandLine job(CommandLine line, CommandLine::Job j, std::vector<std::string> args = {}) {
  line.job = j;
  line.args = std::move(args);
  return line;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      break;
    }
    // A test of the prefix only: "/M", "-" and an empty word all end the options here.
    if (arg.rfind("--", 0) != 0) break;
    const std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
    if (arg == "--export-utf8") return job(line, CommandLine::Job::ExportUtf8, rest);
    if (arg == "--import-utf8") return job(line, CommandLine::Job::ImportUtf8, rest);
    if (arg == "--help") return job(line, CommandLine::Job::Help);
    if (arg == "--version") return job(line, CommandLine::Job::Version);
    if (arg == "--render") {
      // --render [--plain] MAP OUT
      std::vector<std::string> files = rest;
      if (!files.empty() && files[0] == "--plain") {
        line.plain_render = true;
        files.erase(files.begin());
      }
      // main indexes args[0] and args[1] unchecked and relies on this count.
      if (files.size() != 2) {
        line.error = "--render takes a map file and a PNG file";
        return job(line, CommandLine::Job::Refused);
      }
      return job(line, CommandLine::Job::Render, files);
    }
    const HostOption* found = nullptr;
    for (const HostOption& o : kHostOptions)
      if (arg == o.name) found = &o;
    if (!found) {
      line.error = "unknown option " + arg;
      return job(line, CommandLine::Job::Refused);
    }
    found->apply(line);
  }
  // `i` is the first word not consumed: "--grph -- --x" stops with i = 2, so the tail is "--x".
  // When every word was an option the tail is empty.
  line.args.assign(args.begin() + static_cast<long>(i), args.end());
  return line;
}

}  // namespace pk

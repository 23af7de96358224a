/*
 * Turns the argument words into one CommandLine in a single left-to-right pass over a table of
 * options. A word is an operand, the "--" mark or an option found in the table, and the option's
 * kind decides whether it picks the job, sets the plain flag or runs a setter on the result.
 * Checks on which options go with which job wait until the loop is over, so the order of the words
 * does not matter to them. A mistake gives back a Refused result with a message, and printing it
 * is left to the caller.
 */
#include "app/command_line.h"

#include <utility>

namespace pk {
namespace {

using JobKind = CommandLine::Job;

// What an option does: choose a job, or set something for the editor.
enum class Kind { Job, Plain, Host };

// A row that leaves apply_argument out gets null there, which is how the parser knows that the
// option takes no argument. The job of a row that is not Kind::Job is only a filler.
struct OptionSpec {
  const char* name;  // without the leading "--"
  char short_name;   // 0: none
  Kind kind;
  JobKind job;                              // Kind::Job
  void (*apply)(CommandLine& line);     // Kind::Host
  // A host option that may take an argument (--pixels=kitty): false when
  // the argument is none it takes.
  bool (*apply_argument)(CommandLine& line, const std::string& value);
};

// The match is exact and comes before the write, so a refused value, the empty one of "--pixels="
// included, leaves the line as it was.
bool pixels_in(CommandLine& l, const std::string& value) {
  if (value != "sixel" && value != "kitty") return false;
  l.options.pixels = value == "sixel" ? PixelSetting::Sixel : PixelSetting::Kitty;
  return true;
}

// Setters run in the order of the words and the last one wins: --mouse --no-mouse leaves Off, and
// --text undoes an earlier --pixels. A new name can make a beginning ambiguous that fitted one row
// before.
constexpr OptionSpec kOptions[] = {
    {"help", 'h', Kind::Job, JobKind::Help, nullptr},
    {"version", 0, Kind::Job, JobKind::Version, nullptr},
    {"render", 0, Kind::Job, JobKind::Render, nullptr},
    {"export-utf8", 0, Kind::Job, JobKind::ExportUtf8, nullptr},
    {"import-utf8", 0, Kind::Job, JobKind::ImportUtf8, nullptr},
    {"plain", 0, Kind::Plain, JobKind::Edit, nullptr},
    {"terminal", 0, Kind::Host, JobKind::Edit, [](CommandLine& l) { l.host = HostChoice::Terminal; }},
    {"window", 0, Kind::Host, JobKind::Edit, [](CommandLine& l) { l.host = HostChoice::Window; }},
    {"shift", 0, Kind::Host, JobKind::Edit, [](CommandLine& l) { l.options.shift_held = true; }},
    {"grph", 0, Kind::Host, JobKind::Edit, [](CommandLine& l) { l.options.grph_held = true; }},
    {"ctrl", 0, Kind::Host, JobKind::Edit, [](CommandLine& l) { l.options.ctrl_held = true; }},
    {"mouse", 0, Kind::Host, JobKind::Edit, [](CommandLine& l) { l.options.mouse = MouseSetting::On; }},
    {"no-mouse", 0, Kind::Host, JobKind::Edit,
     [](CommandLine& l) { l.options.mouse = MouseSetting::Off; }},
    {"text", 0, Kind::Host, JobKind::Edit, [](CommandLine& l) { l.options.pixels = PixelSetting::Text; }},
    {"pixels", 0, Kind::Host, JobKind::Edit,
     [](CommandLine& l) { l.options.pixels = PixelSetting::Detect; }, pixels_in},
};

// Starts from a fresh CommandLine, so nothing from the half-read line goes out with the message.
CommandLine refused(std::string error) {
  CommandLine line;
  line.job = JobKind::Refused;
  line.error = std::move(error);
  return line;
}

// A long option by its name or, as getopt_long takes it, by a beginning
// that fits only one. Null with *error set when none fits or several do.
const OptionSpec* find_long(const std::string& name, std::string* error) {
  const OptionSpec* found = nullptr;
  int fit_count = 0;
  std::string fits;
  for (const OptionSpec& o : kOptions) {
    const std::string full = o.name;
    if (full == name) return &o;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // "te" fits two rows and the message lists "--terminal, --text"; an empty name fits every row.
    if (full.rfind(name, 0) != 0) continue;
    fits += (fits.empty() ? "--" : ", --") + full;
    found = &o;
    ++fit_count;
  }
  if (fit_count == 0) *error = "unknown option --" + name;
  if (fit_count > 1) *error = "option --" + name + " is ambiguous (" + fits + ")";
  return fit_count == 1 ? found : nullptr;
}

// The test of the kind matters: without it the filler job of the "plain" row would answer for
// Edit.
const char* job_option(JobKind job) {
  for (const OptionSpec& o : kOptions)
    if (o.kind == Kind::Job && o.job == job) return o.name;
  return "";
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  std::vector<std::string> operands;
  const char* first_host_option = nullptr;
  bool options_over = false;
  for (const std::string& arg : args) {
    // "-" alone is standard input or output, an operand like any name.
    if (options_over || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_over = true;
      continue;
    }
    const OptionSpec* known = nullptr;
    if (arg[1] != '-') {
      // Short options: -h only, as -h or at the start of a cluster.
      for (const OptionSpec& o : kOptions)
        if (o.short_name == arg[1]) known = &o;
      if (!known || arg.size() > 2) {
        // "-x" names x, and "-hq" names q, the first letter after the known one.
        const char unknown = known ? arg[2] : arg[1];
        return refused(std::string("unknown option -") + unknown);
      }
    } else {
      const size_t eq = arg.find('=');
      std::string error;
      // For "--pixels=kitty" eq is 8, so six characters from position 2 give "pixels".
      known = find_long(arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2), &error);
      if (!known) return refused(error);
      if (eq != std::string::npos && !known->apply_argument)
        return refused(std::string("option --") + known->name + " takes no argument");
      if (eq != std::string::npos) {
        // Noted here too because the continue below skips the switch; otherwise --render with
        // --pixels=kitty would pass the check after the loop.
        if (!first_host_option) first_host_option = known->name;
        if (!known->apply_argument(line, arg.substr(eq + 1)))
          return refused(std::string("option --") + known->name + " takes sixel or kitty, not " +
                         arg.substr(eq + 1));
        continue;
      }
    }
    switch (known->kind) {
      case Kind::Job:
        // --help and --version answer at once, as getopt's callers do.
        if (known->job == JobKind::Help || known->job == JobKind::Version) {
          // A fresh answer drops what was set before, so --window --help is no conflict. A mistake
          // before --help is still refused first, and words after it are not looked at.
          CommandLine answer;
          answer.job = known->job;
          return answer;
        }
        // Edit stands for no job chosen yet; naming the same job twice is accepted.
        if (line.job != JobKind::Edit && line.job != known->job)
          return refused(std::string("--") + job_option(line.job) + " and --" + known->name +
                         " cannot be combined");
        line.job = known->job;
        break;
      case Kind::Plain:
        line.plain_render = true;
        break;
      case Kind::Host:
        if (!first_host_option) first_host_option = known->name;
        known->apply(line);
        break;
    }
  }
  if (line.plain_render && line.job != JobKind::Render) return refused("--plain goes with --render");
  if (line.job != JobKind::Edit && first_host_option)
    return refused(std::string("--") + first_host_option + " is for the editor, not for --" +
                   job_option(line.job));
  // The caller indexes both operands without a check of its own and relies on this count.
  if (line.job == JobKind::Render && operands.size() != 2)
    return refused("--render takes a map file and a PNG file");
  line.args = std::move(operands);
  return line;
}

}  // namespace pk

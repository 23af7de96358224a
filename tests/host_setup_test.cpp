#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "e2e/tmux_session.h"
#include "hosts/common/host_setup.h"
#include "hosts/common/recovery.h"
#include "platform/dos_files.h"
#include "platform/machine.h"
#include "temp_folder.h"

namespace pk {
namespace {

// Host paths on the command line keep their meaning: "/" separates
// directories unless the word is a switch of its own.
TEST(HostSetup, CommandWordsFromHostArguments) {
  struct Case {
    std::vector<std::string> args;
    std::string tail;
  } cases[] = {
      {{"map.txt"}, "map.txt"},
      {{"/M", "maps/town.txt"}, "/M maps\\town.txt"},
      {{"/home/me/map.txt"}, "\\home\\me\\map.txt"},
      {{"maps/town.txt", "/m"}, "maps\\town.txt /m"},
      {{"A:\\MAPS\\X.TXT"}, "A:\\MAPS\\X.TXT"},
      {{"My Maps/town.txt"}, "My Maps\\town.txt"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    Machine m;
    test::TempFolder home("host-setup");
    HostEnvironment env;
    env.home = home.path();
    std::string error;
    ASSERT_TRUE(configure_machine(m, env, c.args, &error)) << error;
    EXPECT_EQ(m.program().command_tail, c.tail);
    // Each argument stays a word of its own, spaces and all.
    ASSERT_EQ(m.program().words.size(), c.args.size());
    // Lengths suffice here because turning "/" into "\" swaps one character for one:
    // "maps/town.txt" is 13 characters before and after. The exact text is already held by the
    // tail check.
    for (size_t i = 0; i < c.args.size(); ++i)
      EXPECT_EQ(m.program().words[i].size(), c.args[i].size()) << c.args[i];
    EXPECT_EQ(m.program().program_path, "P:\\PLOTKIT.EXE");
  }
}

TEST(HostSetup, DrivesFromTheEnvironment) {
  Machine m;
  test::TempFolder home("host-setup");
  HostEnvironment env;
  env.home = home.path();
  // Two good entries and two malformed ones: "bad" has no "=" and "=x" has no drive letter. Setup
  // must still succeed with them present, and the lower-case "b" must serve as a drive like "A".
  env.drives = "A=/tmp/a,b=/tmp/b,bad,=x";
  env.working_dir = "/work/dir";
  std::string error;
  ASSERT_TRUE(configure_machine(m, env, {}, &error));
  int e = 0;
  EXPECT_EQ(m.dos().host_path("A:\\MAPS\\X.TXT", &e), "/tmp/a/MAPS/X.TXT");
  EXPECT_EQ(e, 0);
  EXPECT_EQ(m.dos().host_path("b:y.txt", &e), "/tmp/b/y.txt");
  // A path without a drive letter resolves against working_dir.
  EXPECT_EQ(m.dos().host_path("x.txt", &e), "/work/dir/x.txt");
  m.dos().host_path("C:\\x.txt", &e);
  EXPECT_EQ(e, kDosPathNotFound);  // an unmapped drive
  // P: is the home folder, the same drive that program_path names. The check is on the path alone,
  // since e may still hold the error from the call before.
  EXPECT_EQ(m.dos().host_path("P:\\plotkit.usr", &e), env.home + "/plotkit.usr");
}

// Where the files go, by the XDG base directory rules.
TEST(HostSetup, FoldersFollowTheBaseDirectoryRules) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::string user_home;  // the user database's answer
    std::string home, state, old_state;
  };
  const Case cases[] = {
      {"the defaults", {{"HOME", "/h"}}, "/db", "/h/.local/share/plotkit",
       "/h/.local/state/plotkit", "/h/.local/share/plotkit"},
      {"XDG folders",
       {{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}, {"XDG_STATE_HOME", "/s"}},
       "/db", "/d/plotkit", "/s/plotkit", "/d/plotkit"},
      {"relative XDG folders are ignored",
       {{"HOME", "/h"}, {"XDG_DATA_HOME", "rel/data"}, {"XDG_STATE_HOME", "."}},
       "/db", "/h/.local/share/plotkit", "/h/.local/state/plotkit", "/h/.local/share/plotkit"},
      {"no HOME: the user database", {}, "/db", "/db/.local/share/plotkit",
       "/db/.local/state/plotkit", "/db/.local/share/plotkit"},
      {"a relative HOME: the user database", {{"HOME", "h"}}, "/db",
       "/db/.local/share/plotkit", "/db/.local/state/plotkit", "/db/.local/share/plotkit"},
      {"PLOTKIT_HOME holds everything",
       {{"PLOTKIT_HOME", "/p"}, {"HOME", "/h"}, {"XDG_STATE_HOME", "/s"}}, "/db", "/p", "", ""},
      {"no home at all", {}, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HostEnvironment env = host_environment_from(
        [&](const char* name) -> const char* {
          // An unset variable must come back as nullptr, as getenv does, which keeps it distinct
          // from one set to an empty string. The returned pointer stays valid because the map
          // belongs to cases.
          const auto it = c.env.find(name);
          return it == c.env.end() ? nullptr : it->second.c_str();
        },
        [&] { return c.user_home; });
    EXPECT_EQ(env.home, c.home);
    EXPECT_EQ(env.state, c.state);
    EXPECT_EQ(env.old_state, c.old_state);
    // An empty state means there is no separate state folder, so state_dir falls back to home:
    // with PLOTKIT_HOME=/p it gives /p, although XDG_STATE_HOME is /s.
    EXPECT_EQ(state_dir(env), c.state.empty() ? c.home : c.state);
    // With neither a variable nor a user database entry to give a home, setup must refuse and tell
    // the user which variables to set.
    if (c.home.empty()) {
      Machine m;
      std::string error;
      EXPECT_FALSE(configure_machine(m, env, {}, &error));
      EXPECT_NE(error.find("set HOME or PLOTKIT_HOME"), std::string::npos) << error;
    }
  }
}

// The real program with relative XDG folders makes nothing in the working
// folder, and keeps its state private under the home.
TEST(HostSetup, TheProgramMakesItsFoldersUnderTheHomeOnly) {
  namespace fs = std::filesystem;
  // A writable array, because mkdtemp replaces the X's in place.
  char name[] = "/tmp/plotkit-xdg-XXXXXX";
  ASSERT_NE(::mkdtemp(name), nullptr);
  const fs::path dir = name;
  // PLOTKIT_HOME is unset since it would override the folders under test. The echo follows a
  // semicolon, so the exit status is printed even when the program fails.
  const std::string said = e2e::run(
      "cd " + e2e::shell_quote(dir.string()) + " && env -u PLOTKIT_HOME HOME=" +
      e2e::shell_quote((dir / "h").string()) +
      " XDG_DATA_HOME=rel/data XDG_STATE_HOME=rel/state " +
      e2e::shell_quote(e2e::plotkit_binary()) + " --terminal </dev/null 2>&1; echo \"EXIT=$?\"");
  EXPECT_NE(said.find("EXIT=1"), std::string::npos) << said;  // no terminal
  EXPECT_FALSE(fs::exists(dir / "rel"));
  EXPECT_TRUE(fs::is_directory(dir / "h/.local/share/plotkit"));
  struct stat st;
  ASSERT_EQ(::stat((dir / "h/.local/state/plotkit").c_str(), &st), 0);
  // The mask covers the group and other bits: mode 0700 leaves 0, while 0755 would leave 055 and
  // fail.
  EXPECT_EQ(st.st_mode & 077, 0u);
  // A copy an earlier version kept in the program directory is named,
  // beside one in the state folder.
  const fs::path before = dir / "h/.local/share/plotkit/recovery/town-20251220-091500-100000.txt";
  const fs::path now = dir / "h/.local/state/plotkit/recovery/town-20261220-091500-100001.txt";
  for (const fs::path& p : {before, now}) {
    fs::create_directories(p.parent_path());
    std::FILE* f = std::fopen(p.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("\x1a", f);
    std::fclose(f);
  }
  // With the XDG variables unset, the defaults under HOME are the same folders that the first run
  // fell back to, so both planted files are within reach.
  const std::string again = e2e::run(
      "cd " + e2e::shell_quote(dir.string()) + " && env -u PLOTKIT_HOME -u XDG_DATA_HOME " +
      "-u XDG_STATE_HOME HOME=" + e2e::shell_quote((dir / "h").string()) + " " +
      e2e::shell_quote(e2e::plotkit_binary()) + " --terminal </dev/null 2>&1");
  EXPECT_NE(again.find(recovery_notice(now.string())), std::string::npos) << again;
  EXPECT_NE(again.find(recovery_notice(before.string())), std::string::npos) << again;
  // The error_code overload keeps a failed cleanup from throwing out of the test.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace pk

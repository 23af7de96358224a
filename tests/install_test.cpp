// Installing plotkit: the manual page renders and names every option, the
// install rules put the program and the page under a prefix, and the Debian
// package unpacks into a directory whose plotkit runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "e2e/tmux_session.h"
#include "rig.h"
#include "temp_folder.h"

namespace pk::test {
namespace {

namespace fs = std::filesystem;
using e2e::run;
using e2e::shell_quote;

// The build tree is taken to be the folder holding the program under test; the install rules and
// CPackConfig.cmake are looked up in it.
fs::path build_dir() { return fs::path(e2e::plotkit_binary()).parent_path(); }
// Two steps up from the test data: "<root>/tests/data" gives "<root>". A trailing slash in the
// macro would use up one of the steps.
fs::path source_dir() { return fs::path(PLOTKIT_TEST_DATA).parent_path().parent_path(); }

struct TempDir {
  TempFolder folder{"install"};
  fs::path path{folder.path()};
};

// The build's type, as its cache names it.
std::string build_type() {
  const std::string line =
      run("grep '^CMAKE_BUILD_TYPE:' " + shell_quote((build_dir() / "CMakeCache.txt").string()));
  const size_t eq = line.find('=');
  return eq == std::string::npos ? "" : line.substr(eq + 1, line.find('\n') - eq - 1);
}

TEST(Install, ManPageRendersAndNamesEveryOptionAndVariable) {
  const std::string page = shell_quote((source_dir() / "man/plotkit.1").string());
  const std::string warnings =
      run("LANG=C.UTF-8 MANWIDTH=80 man --warnings -l " + page + " 2>&1 >/dev/null");
  EXPECT_EQ(warnings, "");
  const std::string text = run("LANG=C.UTF-8 MANWIDTH=80 man -l " + page + " | col -b");
  // The page in the tree reads right as it is: its version, no placeholder.
  EXPECT_NE(text.find("plotkit " + run(shell_quote(e2e::plotkit_binary()) + " --version")
                                       .substr(8, 4)),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find('@'), std::string::npos) << text;
  for (const char* heading : {"NAME", "SYNOPSIS", "OPTIONS", "KEYS", "ENVIRONMENT", "FILES"})
    EXPECT_NE(text.find(heading), std::string::npos) << heading;

  // Every option that --help lists has its entry.
  const std::string help = run(shell_quote(e2e::plotkit_binary()) + " --help");
  const std::regex option("--[a-z0-9-]+");
  std::set<std::string> options;
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
       it != std::sregex_iterator(); ++it)
    options.insert(it->str());
  ASSERT_GE(options.size(), 10u);
  for (const auto& o : options) EXPECT_NE(text.find(o), std::string::npos) << o;
  for (const char* name :
       {"PLOTKIT_HOME", "PLOTKIT_DRIVES", "PLOTKIT_PACE", "COLORTERM", "SHELL", "TERMINAL",
        "plotkit.usr", "plotkit.prt", "recovery/", "Ctrl+Z", "Ctrl+Y", "XDG_DATA_HOME",
        "XDG_STATE_HOME", "EXIT STATUS", "-h, --help"})
    EXPECT_NE(text.find(name), std::string::npos) << name;
}

TEST(Install, InstallRulesPutProgramAndPageUnderThePrefix) {
  TempDir prefix;
  const std::string out = run("cmake --install " + shell_quote(build_dir().string()) +
                              " --prefix " + shell_quote(prefix.path.string()) + " 2>&1");
  ASSERT_TRUE(fs::exists(prefix.path / "bin/plotkit")) << out;
  EXPECT_TRUE(fs::exists(prefix.path / "share/man/man1/plotkit.1.gz") ||
              fs::exists(prefix.path / "share/man/man1/plotkit.1"))
      << out;
  EXPECT_TRUE(fs::exists(prefix.path / "share/doc/plotkit/copyright"));
  EXPECT_TRUE(fs::exists(prefix.path / "share/doc/plotkit/README.md.gz") ||
              fs::exists(prefix.path / "share/doc/plotkit/README.md"));
  // The lintian override is the package's alone.
  EXPECT_FALSE(fs::exists(prefix.path / "share/lintian")) << out;
  EXPECT_TRUE(fs::exists(prefix.path / "libexec/plotkit/plotkit-window.so")) << out;
  EXPECT_TRUE(fs::exists(prefix.path / "libexec/plotkit/plotkit-picture.so")) << out;
  for (const auto& e : fs::directory_iterator(source_dir() / "data")) {
    if (e.path().extension() == ".desktop") {
      EXPECT_TRUE(fs::exists(prefix.path / "share/applications" / e.path().filename()))
          << e.path().filename();
    }
  }
  // The desktop's menu starts the window.
  const std::string entry =
      run("cat " + shell_quote((prefix.path / "share/applications/plotkit.desktop").string()));
  EXPECT_NE(entry.find("\nExec=plotkit --window %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nTerminal=false\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=plotkit\n"), std::string::npos) << entry;
  EXPECT_TRUE(fs::exists(prefix.path / "share/icons/hicolor/64x64/apps/plotkit.png"));
  if (run("command -v desktop-file-validate").empty()) {
    ADD_FAILURE() << "desktop-file-validate is missing";
  } else {
    const std::string valid =
        run("desktop-file-validate " +
            shell_quote((prefix.path / "share/applications/plotkit.desktop").string()) +
            " 2>&1; echo \"EXIT=$?\"");
    EXPECT_EQ(valid, "EXIT=0\n");
  }
  // Installed where the desktop looks (its cache made as a package's
  // trigger makes it), the entry does not become the default application
  // of every text file.
  const fs::path apps = prefix.path / "share/applications";
  if (std::system("command -v xdg-mime >/dev/null && command -v update-desktop-database "
                  ">/dev/null") != 0) {
    ADD_FAILURE() << "xdg-mime or update-desktop-database is missing";
  } else {
    run("update-desktop-database " + shell_quote(apps.string()) + " 2>&1");
    const std::string empty = shell_quote((prefix.path / "empty").string());
    const std::string text_default = run(
        "env -u XDG_CURRENT_DESKTOP -u KDE_SESSION_VERSION -u GNOME_DESKTOP_SESSION_ID "
        "-u DESKTOP_SESSION HOME=" + empty + " XDG_CONFIG_HOME=" + empty +
        " XDG_CONFIG_DIRS=" + empty + " XDG_DATA_HOME=" + empty + " XDG_DATA_DIRS=" +
        shell_quote((prefix.path / "share").string()) + " xdg-mime query default text/plain");
    EXPECT_EQ(text_default.find("plotkit"), std::string::npos) << text_default;
  }
  EXPECT_EQ(run(shell_quote((prefix.path / "bin/plotkit").string()) + " --version"),
            "plotkit 1.00\n");
}

TEST(Install, DebianPackageUnpacksAndItsProgramRuns) {
  if (std::system("command -v cpack >/dev/null && command -v dpkg-deb >/dev/null") != 0)
    GTEST_SKIP() << "cpack or dpkg-deb missing";
  TempDir work;
  const std::string made =
      run("cd " + shell_quote(work.path.string()) + " && cpack -G DEB --config " +
          shell_quote((build_dir() / "CPackConfig.cmake").string()) + " 2>&1");
  // plotkit for the terminal, plotkit-window with SDL2: a terminal-only
  // install pulls in no SDL2 and no X library.
  fs::path deb, window_deb;
  for (const auto& e : fs::directory_iterator(work.path)) {
    if (e.path().extension() != ".deb") continue;
    (e.path().filename().string().rfind("plotkit-window_", 0) == 0 ? window_deb : deb) = e.path();
  }
  ASSERT_FALSE(deb.empty()) << made;
  ASSERT_FALSE(window_deb.empty()) << made;
  const auto field = [&](const fs::path& p, const char* name) {
    return run("dpkg-deb --field " + shell_quote(p.string()) + " " + name);
  };
  EXPECT_EQ(field(deb, "Package"), "plotkit\n");
  EXPECT_NE(field(deb, "Depends").find("libc6"), std::string::npos);
  for (const char* x : {"sdl", "libx", "wayland"})
    EXPECT_EQ(field(deb, "Depends").find(x), std::string::npos) << field(deb, "Depends");
  EXPECT_EQ(field(deb, "Recommends"), "plotkit-window\n");
  EXPECT_NE(field(window_deb, "Depends").find("libsdl2"), std::string::npos);
  // One version everywhere: the package, --version and the manual page.
  EXPECT_EQ(field(deb, "Version"), "1.00\n");
  EXPECT_EQ(field(window_deb, "Depends").rfind("plotkit (= 1.00)", 0), 0u);

  const fs::path root = work.path / "root";
  for (const fs::path& p : {deb, window_deb})
    ASSERT_EQ(
        std::system(
            ("dpkg -x " + shell_quote(p.string()) + " " + shell_quote(root.string())).c_str()),
        0);
  EXPECT_TRUE(fs::exists(root / "usr/share/man/man1/plotkit.1.gz"));
  EXPECT_TRUE(fs::exists(root / "usr/share/doc/plotkit/changelog.gz"));
  EXPECT_TRUE(fs::exists(root / "usr/share/doc/plotkit/README.md.gz"));
  EXPECT_TRUE(fs::exists(root / "usr/share/lintian/overrides/plotkit-window"));
  EXPECT_TRUE(fs::exists(root / "usr/libexec/plotkit/plotkit-window.so"));
  EXPECT_NE(run("zcat " + shell_quote((root / "usr/share/man/man1/plotkit.1.gz").string()))
                .find("\"plotkit 1.00\""),
            std::string::npos);
  if (std::system("command -v lintian >/dev/null") == 0) {
    // Optimised builds are hardened as the distribution builds its own.
    const bool hardened = build_type() == "Release" || build_type() == "RelWithDebInfo";
    for (const fs::path& p : {deb, window_deb}) {
      // Its own temporary files in the test's folder: lintian leaves some.
      const std::string said = run("TMPDIR=" + shell_quote(work.path.string()) + " lintian -I " +
                                   shell_quote(p.string()) + " 2>&1");
      EXPECT_EQ(said.find("\nE: "), std::string::npos) << said;
      EXPECT_EQ(said.rfind("E: ", 0), std::string::npos) << said;
      EXPECT_EQ(said.find("W: "), std::string::npos) << said;
      EXPECT_EQ(said.find("binary-has-unneeded-section"), std::string::npos) << said;
      // Hardened, lintian has not even a note left.
      if (hardened) {
        EXPECT_EQ(said.find("I: "), std::string::npos) << said;
      }
    }
  }
  EXPECT_EQ(run(shell_quote((root / "usr/bin/plotkit").string()) + " --version"), "plotkit 1.00\n");
  // --render finds its module under the package's prefix.
  Rig::write_file((work.path / "map.txt").string(), "abc\r\n\x1a");
  EXPECT_EQ(run(shell_quote((root / "usr/bin/plotkit").string()) + " --render " +
                shell_quote((work.path / "map.txt").string()) + " " +
                shell_quote((work.path / "map.png").string()) + " 2>&1; echo \"exit=$?\""),
            "exit=0\n");
  EXPECT_TRUE(fs::exists(work.path / "map.png"));
  EXPECT_NE(run("MANWIDTH=80 man -l " +
                shell_quote((root / "usr/share/man/man1/plotkit.1.gz").string()) + " | col -b")
                .find("--export-utf8"),
            std::string::npos);
}

// The install lines need only the packages of scripts/debian-packages.txt:
// where GoogleTest is missing the build leaves the test suite out.
TEST(Install, ABuildWithoutGoogleTestConfiguresWithoutTheSuite) {
  TempDir build;
  const std::string said =
      run("cmake -S " + shell_quote(source_dir().string()) + " -B " +
          shell_quote(build.path.string()) +
          " -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON 2>&1; "
          "echo \"EXIT=$?\"");
  EXPECT_NE(said.find("EXIT=0"), std::string::npos) << said;
  EXPECT_NE(run("grep '^PLOTKIT_TESTS:' " + shell_quote((build.path / "CMakeCache.txt").string()))
                .find("=OFF"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(build.path / "tests"));
  EXPECT_TRUE(fs::exists(build.path / "build.ninja"));
}

// The window host is a module of its own: a program without it still runs
// in the terminal, and says plainly why it cannot open the window.
TEST(Install, ProgramWithoutItsWindowModuleSaysSoWhenTheWindowIsAsked) {
  TempDir alone;
  // Only the program is copied, so neither module lies beside it or under a libexec folder of its
  // prefix.
  fs::copy_file(e2e::plotkit_binary(), alone.path / "plotkit");
  const std::string program = shell_quote((alone.path / "plotkit").string());
  EXPECT_EQ(run(program + " --version"), "plotkit 1.00\n");
  // The empty string stands for no option at all: with stdin from /dev/null, output captured and
  // DISPLAY set, the program is expected to try the window by itself.
  for (const char* how : {"--window", ""}) {
    SCOPED_TRACE(*how ? how : "no terminal, a display");
    const std::string said = run("cd " + shell_quote(alone.path.string()) + " && DISPLAY=:0 " +
                                 program + " " + how + " </dev/null 2>&1; echo \"exit=$?\"");
    EXPECT_NE(said.find("plotkit: cannot load the window host plotkit-window.so"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("exit=1"), std::string::npos) << said;
  }
}

// FreeType and libpng, with the libraries they bring, cost every start of
// the terminal over a millisecond: only --render and the window load them,
// from a module; a program without the picture module says so at --render.
TEST(Install, TheTerminalProgramLoadsNeitherFreeTypeNorLibpng) {
  // LD_DEBUG=libs makes the dynamic loader report its library searches on stderr, which is why
  // stderr is captured.
  const std::string loaded =
      run("LD_DEBUG=libs " + shell_quote(e2e::plotkit_binary()) + " --version 2>&1");
  // Proves that the trace was really written; on empty output the two absence checks below would
  // pass for nothing.
  EXPECT_NE(loaded.find("libc.so"), std::string::npos) << loaded;
  EXPECT_EQ(loaded.find("libfreetype"), std::string::npos) << loaded;
  EXPECT_EQ(loaded.find("libpng"), std::string::npos) << loaded;

  TempDir alone;
  fs::copy_file(e2e::plotkit_binary(), alone.path / "plotkit");
  Rig::write_file((alone.path / "map.txt").string(), "abc\r\n\x1a");
  const std::string said = run("cd " + shell_quote(alone.path.string()) +
                               " && ./plotkit --render map.txt map.png 2>&1; echo \"exit=$?\"");
  EXPECT_NE(said.find("plotkit: cannot load the picture module plotkit-picture.so"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("exit=1"), std::string::npos) << said;
  // The failed run must not leave an output file behind, not even an empty one.
  EXPECT_FALSE(fs::exists(alone.path / "map.png"));
}

}  // namespace
}  // namespace pk::test

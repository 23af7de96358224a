// Names and files as a Linux user hands them over: FIFOs, sockets and
// directories where a map or the settings are expected, names that say
// where they are (absolute host paths, drive letters), names too long for
// their screen line, and what the host's command line and PLOTKIT_HOME
// may hold.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "core/settings.h"
#include "e2e/tmux_session.h"
#include "hosts/common/host_setup.h"
#include "platform/dos_files.h"
#include "platform/sjis.h"
#include "temp_folder.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

constexpr const char* kAccessError = "アクセス・エラーです．　　　　　　マウスをクリックして下さい";
constexpr const char* kSaved = "保存終了　                        マウスをクリックして下さい";

enum class Odd { Fifo, Socket, Directory };

// Makes a FIFO, a listening socket or a directory at `path`; the socket's
// descriptor is returned so it stays open, else -1.
int make_odd(Odd kind, const std::string& path) {
  switch (kind) {
    case Odd::Fifo:
      EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
      return -1;
    case Odd::Directory:
      EXPECT_EQ(::mkdir(path.c_str(), 0755), 0);
      return -1;
    case Odd::Socket: {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      EXPECT_LT(path.size(), sizeof addr.sun_path);
      path.copy(addr.sun_path, sizeof addr.sun_path - 1);
      EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
      ::listen(fd, 1);
      return fd;
    }
  }
  return -1;
}

constexpr struct {
  const char* what;
  Odd kind;
} kOddFiles[] = {{"a FIFO", Odd::Fifo}, {"a socket", Odd::Socket}, {"a directory", Odd::Directory}};

// None of them is opened so that the editor waits: the command line's
// load says it cannot be read, the menu's load asks for a name again.
TEST(OddFiles, AMapNameThatIsNoFileGetsTheAccessError) {
  for (const auto& c : kOddFiles) {
    SCOPED_TRACE(c.what);
    Rig rig;
    const int fd = make_odd(c.kind, rig.data_path("odd"));
    rig.start({"odd"});
    EXPECT_EQ(prompt_line(rig), kAccessError);
    acknowledge(rig);
    EXPECT_EQ(rig.ed().files.name_known, 0);
    EXPECT_EQ(rig.sheet_text(1, 0, 4), "    ");

    click_load(rig);
    rig.type("odd\r");
    EXPECT_EQ(prompt_line(rig), kAccessError);
    acknowledge(rig);
    EXPECT_EQ(rig.screen_text(18, 12, 26), "ファイル名を入力して下さい");
    rig.type("\r");
    if (fd >= 0) ::close(fd);
    // Still what it was: nothing was made or replaced in its place.
    struct stat st;
    ASSERT_EQ(::lstat(rig.data_path("odd").c_str(), &st), 0);
    const mode_t type = c.kind == Odd::Fifo ? S_IFIFO : c.kind == Odd::Socket ? S_IFSOCK : S_IFDIR;
    EXPECT_EQ(st.st_mode & S_IFMT, type);
    EXPECT_EQ(files_in(rig.data_dir()), std::set<std::string>{"odd"});
  }
}

// As the info file they count as missing: the defaults stay, nothing waits.
TEST(OddFiles, AnInfoFileThatIsNoFileIsSkipped) {
  for (const auto& c : kOddFiles) {
    SCOPED_TRACE(c.what);
    Rig rig;
    const int fd = make_odd(c.kind, rig.program_dir() + "/plotkit.usr");
    rig.start();
    EXPECT_EQ(rig.ed().settings, default_settings());
    EXPECT_NE(rig.screen_row(22).find("終　了"), std::string::npos);  // started, waiting
    if (fd >= 0) ::close(fd);
  }
}

// An info file holding `dir` as its data directory, the rest the defaults.
std::string info_with_directory(const std::string& dir) {
  SettingsBlock b = default_settings();
  b.bytes[SettingsBlock::kDirLength] = static_cast<uint8_t>(dir.size());
  std::copy(dir.begin(), dir.end(), b.bytes.begin() + SettingsBlock::kDir);
  return std::string(b.bytes.begin(), b.bytes.end());
}

// A name that says where it is (an absolute host path, a drive letter)
// names that file, whatever data directory is in force; a plain name still
// goes behind it.
TEST(NamesThatSayWhereTheyAre, TheDataDirectoryGoesOnlyInFrontOfPlainNames) {
  Rig rig;
  Rig::write_file(rig.program_dir() + "/plotkit.usr", info_with_directory("maps\\"));
  ::mkdir(rig.data_path("maps").c_str(), 0755);
  ::mkdir(rig.data_path("b").c_str(), 0755);
  Rig::write_file(rig.data_path("abs.txt"), map_line("absolute") + "\x1a");
  const std::string absolute = dos_word(rig.data_path("abs.txt"));  // as the host hands it over
  rig.start({absolute});
  EXPECT_EQ(rig.sheet_text(1, 0, 8), "absolute");
  EXPECT_EQ(rig.ed().files.current_name, absolute);
  rig.machine().dos().map_drive('B', rig.data_path("b"));
  // A typed name has at most 40 bytes, whatever $TMPDIR is: the absolute
  // one names a folder of its own right in /tmp.
  const TempFolder near_root("typed", "/tmp/");
  ASSERT_LE((near_root / "typed.txt").size(), static_cast<size_t>(kLineInputMaxBytes));

  struct Case {
    std::string typed;
    std::string host;  // where the map goes
  } cases[] = {
      {near_root / "typed.txt", near_root / "typed.txt"},  // "/..." typed
      {"b:x.txt", rig.data_path("b/x.txt")},
      {"plain.txt", rig.data_path("maps/plain.txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string mark = (c.typed + std::string(10, ' ')).substr(0, 10);
    rig.set_sheet_text(2, 0, mark);
    click_save(rig);
    rig.click(18, 40, Btn::Right);  // change the offered name
    rig.type(c.typed + "\r");
    EXPECT_EQ(prompt_line(rig), kSaved);
    acknowledge(rig);
    EXPECT_EQ(rig.ed().files.current_name, c.typed == "plain.txt" ? "maps\\plain.txt" : c.typed);
    EXPECT_EQ(Rig::read_file(c.host), map_line("absolute") + map_line(mark) + "\x1a");
  }
}

// The menu box under the prompt line, which a long name must never reach.
std::string menu_rows(const Rig& rig) {
  std::string out;
  for (int row = 19; row <= 23; ++row) out += rig.screen_row(row) + "\n";
  return out;
}

// A 28-byte data directory and a 40-byte name: the echo stays on the
// prompt row, showing the end of the name, and the name is kept whole.
TEST(LongNamesOnTheScreen, TypingAfterALongDirectoryStaysOnThePromptRow) {
  Rig rig;
  const std::string dir = std::string(27, 'd') + "\\";
  ::mkdir(rig.data_path(std::string(27, 'd')).c_str(), 0755);
  Rig::write_file(rig.program_dir() + "/plotkit.usr", info_with_directory(dir));
  rig.start();
  rig.set_sheet_text(1, 0, "map");
  const std::string menu = menu_rows(rig);
  click_save(rig);
  const std::string hint = rig.screen_row(24);
  const std::string name = std::string(30, 'n') + "地図表.txt";  // 40 bytes
  rig.type(name.substr(0, 20));
  rig.type(name.substr(20));
  // The menu box and the hint as before; row 18 ends with the end of the name.
  EXPECT_EQ(menu_rows(rig), menu);
  EXPECT_EQ(rig.screen_row(24), hint);
  EXPECT_EQ(rig.screen_text(18, 40, 27), std::string(27, 'd'));
  EXPECT_EQ(rig.screen_text(18, 68, 12), "nn地図表.txt");
  rig.type("\b\b\b\b");  // Backspace takes whole characters from the end
  EXPECT_EQ(rig.screen_text(18, 68, 12), "nnnnnn地図表");
  rig.type(".txt\r");
  acknowledge(rig);
  EXPECT_EQ(rig.ed().files.current_name, dir + sjis(name));
  EXPECT_EQ(Rig::read_file(rig.data_path(std::string(27, 'd') + "/" + name)),
            map_line("map") + "\x1a");
  EXPECT_EQ(menu_rows(rig), menu);
}

// A map with a 252-byte name, from the command line: it loads, the save
// offers the end of its name within the row, and saves it back.
TEST(LongNamesOnTheScreen, AMapWithA252ByteNameIsOfferedAndSavedBack) {
  Rig rig;
  const std::string name = std::string(244, 'x') + "_end.txt";
  ASSERT_EQ(name.size(), 252u);
  Rig::write_file(rig.data_path(name), map_line("long") + "\x1a");
  rig.start({name});
  EXPECT_EQ(rig.sheet_text(1, 0, 4), "long");
  const std::string menu = menu_rows(rig);
  rig.set_sheet_text(2, 0, "more");
  click_save(rig);
  EXPECT_EQ(rig.screen_text(18, 12, 15), "保存ファイル名 ");
  EXPECT_EQ(rig.screen_text(18, 27, 53), "…" + std::string(43, 'x') + "_end.txt");
  EXPECT_EQ(rig.screen_row(19), menu.substr(0, menu.find('\n')));
  rig.click(18, 30);
  EXPECT_EQ(prompt_line(rig), kSaved);
  acknowledge(rig);
  EXPECT_EQ(Rig::read_file(rig.data_path(name)), map_line("long") + map_line("more") + "\x1a");
  EXPECT_EQ(files_in(rig.data_dir()), std::set<std::string>{name});
  EXPECT_EQ(menu_rows(rig), menu);
}

// Host arguments are UTF-8 and become the editor's Shift_JIS words; one
// without a Shift_JIS form is refused before the editor starts.
TEST(HostArguments, NamesBecomeShiftJisOrAreRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string tail;  // empty: refused
  } cases[] = {
      {{"町.txt"}, sjis("町.txt")},
      {{"/M", "地図/表.txt"}, "/M " + sjis("地図") + "\\" + sjis("表.txt")},
      {{"ｶﾅ.txt"}, "\xb6\xc5.txt"},
      {{"café.txt"}, ""},
      {{"caf\xe9.txt"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    Machine m;
    TempFolder home("host-args");
    HostEnvironment env;
    env.home = home.path();
    std::string error;
    const bool ok = configure_machine(m, env, c.args, &error);
    EXPECT_EQ(ok, !c.tail.empty());
    if (ok) {
      EXPECT_EQ(m.program().command_tail, c.tail);
    } else {
      EXPECT_NE(error.find(c.args.back()), std::string::npos) << error;
    }
  }
}

// PLOTKIT_HOME naming a plain file is said at start, with exit status 1,
// before the terminal is touched.
TEST(HostArguments, AProgramDirectoryThatIsAFileIsRefusedAtStart) {
  const std::string bin = e2e::plotkit_binary();
  if (::access(bin.c_str(), X_OK) != 0) GTEST_SKIP() << "no plotkit binary at " << bin;
  // Of this run alone: suites of other builds run beside it.
  const std::string home =
      ::testing::TempDir() + "plotkit-home-is-a-file-" + std::to_string(::getpid());
  Rig::write_file(home, "not a directory");
  for (const std::string& dir : {home, home + "/below"}) {
    SCOPED_TRACE(dir);
    const std::string out =
        e2e::run("PLOTKIT_HOME=" + e2e::shell_quote(dir) + " " + e2e::shell_quote(bin) +
                 " --terminal </dev/null 2>&1; echo \"EXIT=$?\"");
    EXPECT_NE(out.find("EXIT=1"), std::string::npos) << out;
    EXPECT_NE(out.find("plotkit: "), std::string::npos) << out;
    EXPECT_NE(out.find(dir), std::string::npos) << out;
  }
  EXPECT_EQ(Rig::read_file(home), "not a directory");
  ::unlink(home.c_str());
}

}  // namespace
}  // namespace pk::test

// Every writer of the program treats the file a name leads to the way the
// map save does: the editor's save, --import-utf8, --export-utf8 and
// --render, each over the same targets (links, hard links, private and
// read-only files, devices, FIFOs, long names, directories), with the same
// outcome. The suite runs as root, so a read-only file is one without a
// write bit, which the writers respect for root too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "app/input_file.h"
#include "app/map_convert.h"
#include "app/render.h"
#include "e2e/tmux_session.h"
#include "hosts/common/png_file.h"
#include "platform/dos_files.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

const std::string kOld = "old content";
const std::string kNewMap = map_line("new map") + "\x1a";
constexpr const char* kSaved = "保存終了　                        マウスをクリックして下さい";

struct Writer {
  const char* name;
  bool takes_long_names;  // the save's name is typed, at most 40 bytes
  // Writes to `name` in the rig's data directory; true when it says it wrote.
  std::function<bool(Rig&, const std::string& name)> write;
  // What a successful write leaves there.
  std::function<std::string(Rig&)> bytes;
};

// The source a command-line writer converts, beside the targets.
constexpr const char* kSource = "source.txt";
constexpr const char* kSourceUtf8 = "source.utf8";

void put_sources(Rig& rig) {
  Rig::write_file(rig.data_path(kSource), kNewMap);
  Rig::write_file(rig.data_path(kSourceUtf8), "new map\n");
}

bool convert(Rig& rig, MapConversion kind, const std::string& from, const std::string& to) {
  std::istringstream in;
  std::ostringstream out, err;
  DosFiles files;
  files.set_backup_dir(rig.program_dir() + "/backup");
  return run_map_conversion(kind, {rig.data_path(from), rig.data_path(to)}, in, out, err, files) ==
         0;
}

std::string rendered(Rig& rig) {
  Image image;
  std::string bytes, error;
  EXPECT_TRUE(render_map(rig.data_path(kSource), plain_render_look(), &image, &error)) << error;
  EXPECT_TRUE(encode_png(image, &bytes, &error)) << error;
  return bytes;
}

const Writer kWriters[] = {
    {"the map save", false,
     [](Rig& rig, const std::string& name) {
       rig.start();
       rig.set_sheet_text(1, 0, "new map");
       click_save(rig);
       rig.type(name + "\r");
       const bool saved = prompt_line(rig) == kSaved;
       acknowledge(rig);
       if (!saved) rig.type("\r");
       return saved;
     },
     [](Rig&) { return kNewMap; }},
    {"--import-utf8", true,
     [](Rig& rig, const std::string& name) {
       return convert(rig, MapConversion::ImportUtf8, kSourceUtf8, name);
     },
     [](Rig&) { return kNewMap; }},
    {"--export-utf8", true,
     [](Rig& rig, const std::string& name) {
       return convert(rig, MapConversion::ExportUtf8, kSource, name);
     },
     [](Rig&) { return std::string("new map\n"); }},
    {"--render", true,
     [](Rig& rig, const std::string& name) {
       DosFiles files;
       files.set_backup_dir(rig.program_dir() + "/backup");
       std::string error;
       return render_map_file(rig.data_path(kSource), plain_render_look(), rig.data_path(name), files,
                              &error);
     },
     rendered},
};

// The names in the data directory other than the writers' sources.
std::set<std::string> targets_in(Rig& rig) {
  std::set<std::string> names = files_in(rig.data_dir());
  names.erase(kSource);
  names.erase(kSourceUtf8);
  return names;
}

const std::string kLongName = std::string(246, 'n') + ".txt";  // 250 bytes

// Another user than the one the suite runs as (root, who may give files away).
constexpr uid_t kOtherUid = 12345;

// "shared" in the data directory, a folder like /tmp: sticky, anyone may
// write it, owned by `owner`.
void make_sticky_folder(Rig& r, uid_t owner) {
  const std::string dir = r.data_path("shared");
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
  ASSERT_EQ(::chown(dir.c_str(), owner, owner), 0);
}

// A link at `name` to `to`, owned by `owner` as if that user had made it.
void plant_link(Rig& r, const char* to, const char* name, uid_t owner) {
  ASSERT_EQ(::symlink(to, r.data_path(name).c_str()), 0);
  ASSERT_EQ(::lchown(r.data_path(name).c_str(), owner, owner), 0);
}

struct TargetCase {
  const char* what;
  std::function<void(Rig&)> make;
  std::string name;
  bool written;
  std::function<void(Rig&, const std::string& bytes)> check;
};

const TargetCase kTargets[] = {
    {"a link: the link stays, its target gets the bytes and keeps its mode",
     [](Rig& r) {
       ::mkdir(r.data_path("real").c_str(), 0755);
       put_file(r.data_path("real/town.txt"), kOld, 0640);
       ASSERT_EQ(::symlink("real/town.txt", r.data_path("out").c_str()), 0);
     },
     "out", true,
     [](Rig& r, const std::string& bytes) {
       EXPECT_TRUE(facts(r.data_path("out")).is_link);
       EXPECT_EQ(Rig::read_file(r.data_path("real/town.txt")), bytes);
       EXPECT_EQ(facts(r.data_path("real/town.txt")).mode, 0640u);
       EXPECT_EQ(files_in(r.data_path("real")), std::set<std::string>{"town.txt"});
     }},
    {"a chain of links is followed to its end",
     [](Rig& r) {
       ::mkdir(r.data_path("real").c_str(), 0755);
       put_file(r.data_path("real/town.txt"), kOld, 0600);
       ASSERT_EQ(::symlink("real/town.txt", r.data_path("b").c_str()), 0);
       ASSERT_EQ(::symlink("b", r.data_path("out").c_str()), 0);
     },
     "out", true,
     [](Rig& r, const std::string& bytes) {
       EXPECT_TRUE(facts(r.data_path("out")).is_link);
       EXPECT_TRUE(facts(r.data_path("b")).is_link);
       EXPECT_EQ(Rig::read_file(r.data_path("real/town.txt")), bytes);
       EXPECT_EQ(facts(r.data_path("real/town.txt")).mode, 0600u);
     }},
    {"a dangling link makes the file it names",
     [](Rig& r) {
       ::mkdir(r.data_path("real").c_str(), 0755);
       ASSERT_EQ(::symlink("real/later", r.data_path("out").c_str()), 0);
     },
     "out", true,
     [](Rig& r, const std::string& bytes) {
       EXPECT_TRUE(facts(r.data_path("out")).is_link);
       EXPECT_EQ(Rig::read_file(r.data_path("real/later")), bytes);
     }},
    {"a hard link: both names show the new bytes, one file as before",
     [](Rig& r) {
       put_file(r.data_path("out"), kOld, 0604);
       ASSERT_EQ(::link(r.data_path("out").c_str(), r.data_path("alias").c_str()), 0);
     },
     "out", true,
     [](Rig& r, const std::string& bytes) {
       EXPECT_EQ(facts(r.data_path("out")).inode, facts(r.data_path("alias")).inode);
       EXPECT_EQ(Rig::read_file(r.data_path("alias")), bytes);
       EXPECT_EQ(facts(r.data_path("out")).mode, 0604u);
       EXPECT_EQ(targets_in(r), (std::set<std::string>{"alias", "out"}));
       EXPECT_EQ(files_in(r.program_dir() + "/backup"), std::set<std::string>{});
     }},
    {"a private file in a group stays private and in its group",
     [](Rig& r) {
       put_file(r.data_path("out"), kOld, 0600);
       ASSERT_EQ(::chown(r.data_path("out").c_str(), ::geteuid(), 12345), 0);
     },
     "out", true,
     [](Rig& r, const std::string& bytes) {
       EXPECT_EQ(Rig::read_file(r.data_path("out")), bytes);
       EXPECT_EQ(facts(r.data_path("out")).mode, 0600u);
       EXPECT_EQ(facts(r.data_path("out")).gid, 12345u);
       EXPECT_EQ(targets_in(r), std::set<std::string>{"out"});
     }},
    {"a read-only file is refused and left as it was",
     [](Rig& r) { put_file(r.data_path("out"), kOld, 0444); }, "out", false,
     [](Rig& r, const std::string&) {
       EXPECT_EQ(Rig::read_file(r.data_path("out")), kOld);
       EXPECT_EQ(facts(r.data_path("out")).mode, 0444u);
       EXPECT_EQ(targets_in(r), std::set<std::string>{"out"});
     }},
    {"a device is written where it stands",
     [](Rig& r) {
       ASSERT_EQ(::mknod(r.data_path("out").c_str(), S_IFCHR | 0620, makedev(1, 3)), 0);
       ASSERT_EQ(::chmod(r.data_path("out").c_str(), 0620), 0);
     },
     "out", true,
     [](Rig& r, const std::string&) {
       EXPECT_EQ(facts(r.data_path("out")).type, static_cast<mode_t>(S_IFCHR));
       EXPECT_EQ(facts(r.data_path("out")).mode, 0620u);
       EXPECT_EQ(targets_in(r), std::set<std::string>{"out"});
     }},
    {"a FIFO nobody reads: refused at once, the FIFO stays",
     [](Rig& r) { ASSERT_EQ(::mkfifo(r.data_path("out").c_str(), 0600), 0); }, "out", false,
     [](Rig& r, const std::string&) {
       EXPECT_EQ(facts(r.data_path("out")).type, static_cast<mode_t>(S_IFIFO));
       EXPECT_EQ(targets_in(r), std::set<std::string>{"out"});
     }},
    {"a name of 250 bytes is written under that name, nothing beside it",
     [](Rig& r) { put_file(r.data_path(kLongName), kOld, 0640); }, kLongName, true,
     [](Rig& r, const std::string& bytes) {
       EXPECT_EQ(Rig::read_file(r.data_path(kLongName)), bytes);
       EXPECT_EQ(facts(r.data_path(kLongName)).mode, 0640u);
       EXPECT_EQ(targets_in(r), std::set<std::string>{kLongName});
     }},
    {"a link to a read-only file is refused, the file left as it was",
     [](Rig& r) {
       put_file(r.data_path("real"), kOld, 0444);
       ASSERT_EQ(::symlink("real", r.data_path("out").c_str()), 0);
     },
     "out", false,
     [](Rig& r, const std::string&) {
       EXPECT_EQ(Rig::read_file(r.data_path("real")), kOld);
       EXPECT_EQ(facts(r.data_path("real")).mode, 0444u);
       EXPECT_EQ(targets_in(r), (std::set<std::string>{"out", "real"}));
     }},
    {"another user's link in a sticky folder anyone may write is refused",
     [](Rig& r) {
       make_sticky_folder(r, ::geteuid());
       put_file(r.data_path("real"), kOld, 0644);
       plant_link(r, "../real", "shared/out", kOtherUid);
     },
     "shared/out", false,
     [](Rig& r, const std::string&) {
       EXPECT_EQ(Rig::read_file(r.data_path("real")), kOld);
       EXPECT_TRUE(facts(r.data_path("shared/out")).is_link);
       EXPECT_EQ(files_in(r.data_path("shared")), std::set<std::string>{"out"});
     }},
    {"the folder owner's link in a sticky folder is followed",
     [](Rig& r) {
       make_sticky_folder(r, kOtherUid);
       put_file(r.data_path("real"), kOld, 0644);
       plant_link(r, "../real", "shared/out", kOtherUid);
     },
     "shared/out", true,
     [](Rig& r, const std::string& bytes) {
       EXPECT_EQ(Rig::read_file(r.data_path("real")), bytes);
       EXPECT_EQ(files_in(r.data_path("shared")), std::set<std::string>{"out"});
     }},
    {"the user's own link in a sticky folder is followed",
     [](Rig& r) {
       make_sticky_folder(r, kOtherUid);
       put_file(r.data_path("real"), kOld, 0644);
       plant_link(r, "../real", "shared/out", ::geteuid());
     },
     "shared/out", true,
     [](Rig& r, const std::string& bytes) {
       EXPECT_EQ(Rig::read_file(r.data_path("real")), bytes);
     }},
    {"a directory is no file to write", [](Rig& r) { ::mkdir(r.data_path("out").c_str(), 0755); },
     "out", false,
     [](Rig& r, const std::string&) {
       EXPECT_EQ(facts(r.data_path("out")).type, static_cast<mode_t>(S_IFDIR));
       EXPECT_EQ(files_in(r.data_path("out")), std::set<std::string>{});
     }},
};

TEST(Writers, EveryWriterTreatsATargetAsTheMapSaveDoes) {
  for (const Writer& w : kWriters) {
    for (const TargetCase& c : kTargets) {
      if (c.name.size() > 40 && !w.takes_long_names) continue;
      SCOPED_TRACE(std::string(w.name) + ": " + c.what);
      Rig rig;
      put_sources(rig);
      c.make(rig);
      EXPECT_EQ(w.write(rig, c.name), c.written);
      c.check(rig, w.bytes(rig));
    }
  }
}

// A file that must be written in place whose copy finds the backup disk
// full: the message names that disk, not the file's, and nothing changed.
TEST(Writers, AFullBackupDiskIsNamed) {
  Rig rig;
  put_sources(rig);
  put_file(rig.data_path("out"), kOld, 0644);
  ASSERT_EQ(::link(rig.data_path("out").c_str(), rig.data_path("alias").c_str()), 0);
  DosFiles files;
  files.set_backup_dir(rig.program_dir() + "/backup");
  files.fault = [](DosOp op, std::string_view, int*) {
    return op == DosOp::Backup ? kDosDiskFull : 0;
  };
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(
      run_map_conversion(MapConversion::ImportUtf8,
                         {rig.data_path(kSourceUtf8), rig.data_path("out")}, in, out, err, files),
      1);
  EXPECT_EQ(err.str(), "plotkit: cannot write " + rig.data_path("out") +
                           ": no room on the disk of " + rig.program_dir() +
                           "/backup for the copy of its old content\n");
  EXPECT_EQ(Rig::read_file(rig.data_path("alias")), kOld);
}

// A FIFO whose reader goes away before the bytes are out: the write fails
// with the not-ready error instead of the signal ending the program.
TEST(Writers, AFifoWhoseReaderLeavesFailsWithoutEndingTheProgram) {
  Rig rig;
  put_sources(rig);
  const std::string pipe = rig.data_path("out");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  DosFiles files;
  files.fault = [&reader](DosOp op, std::string_view, int*) {
    if (op == DosOp::Write && reader >= 0) {
      ::close(reader);
      reader = -1;
    }
    return 0;
  };
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(run_map_conversion(MapConversion::ImportUtf8, {rig.data_path(kSourceUtf8), pipe}, in,
                               out, err, files),
            1);
  EXPECT_NE(err.str().find("not ready"), std::string::npos) << err.str();
  sigset_t pending;
  ASSERT_EQ(::sigpending(&pending), 0);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

// A FIFO with a reader gets the bytes whole, more than a pipe holds included.
TEST(Writers, AFifoWithAReaderGetsEveryByte) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    Rig rig;
    put_sources(rig);
    const std::string pipe = rig.data_path("out");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string got;
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    bool done = false;
    std::thread drain([&] {
      ::fcntl(reader, F_SETFL, 0);
      // Until the writer has opened and closed the FIFO: EOF before that
      // would only mean nobody wrote yet.
      char buf[4096];
      for (;;) {
        const ssize_t n = ::read(reader, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<size_t>(n));
        if (n == 0 && __atomic_load_n(&done, __ATOMIC_ACQUIRE)) break;
        if (n == 0) std::this_thread::yield();
      }
    });
    const bool wrote = w.write(rig, "out");
    __atomic_store_n(&done, true, __ATOMIC_RELEASE);
    drain.join();
    ::close(reader);
    EXPECT_TRUE(wrote);
    EXPECT_EQ(got, w.bytes(rig));
    EXPECT_EQ(facts(pipe).type, static_cast<mode_t>(S_IFIFO));
  }
}

// As root, the program given /dev/full or a link to standard output writes
// into it and never replaces it by a file.
TEST(Writers, TheCommandsWriteDevicesAndStandardOutputInPlace) {
  Rig rig;
  put_sources(rig);
  const std::string bin = e2e::shell_quote(e2e::plotkit_binary());
  const std::string dir = e2e::shell_quote(rig.data_dir());
  ASSERT_EQ(::mknod(rig.data_path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  const struct {
    const char* args;
    int status;
  } cases[] = {
      {"--render source.txt full", 1},
      {"--import-utf8 source.utf8 full", 1},
      {"--export-utf8 source.txt full", 1},
      {"--export-utf8 source.txt /dev/stdout > piped", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string cmd = "cd " + dir + " && { echo first; " + bin +
                            " --export-utf8 source.txt " + "/dev/stdout; } > seq && " + bin + " " +
                            c.args + " 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), c.status);
    EXPECT_EQ(facts(rig.data_path("full")).type, static_cast<mode_t>(S_IFCHR));
  }
  EXPECT_EQ(Rig::read_file(rig.data_path("piped")), "new map\n");
  // Written through the shell's descriptor, after what came before it.
  EXPECT_EQ(Rig::read_file(rig.data_path("seq")), "first\nnew map\n");
  const std::string through_pipe =
      "cd " + dir + " && " + bin + " --export-utf8 source.txt /dev/stdout | cat > catted";
  EXPECT_EQ(std::system(through_pipe.c_str()), 0);
  EXPECT_EQ(Rig::read_file(rig.data_path("catted")), "new map\n");
  EXPECT_EQ(targets_in(rig), (std::set<std::string>{"catted", "full", "piped", "seq"}));
}

}  // namespace
}  // namespace pk::test

namespace pk::test {
namespace {

struct CommandRun {
  int status;
  std::string err;
};

// A shell script run in the rig's data directory, with "$PK" the program
// (its program directory the rig's) and its standard error in err.log.
CommandRun run_in(Rig& rig, const std::string& script) {
  const std::string cmd = "cd " + e2e::shell_quote(rig.data_dir()) + " || exit 99; export " +
                          "PLOTKIT_HOME=" + e2e::shell_quote(rig.program_dir()) +
                          "; PK=" + e2e::shell_quote(e2e::plotkit_binary()) + "; " + script;
  const int status = WEXITSTATUS(std::system(cmd.c_str()));
  CommandRun r{status, Rig::read_file(rig.data_path("err.log"))};
  ::unlink(rig.data_path("err.log").c_str());
  return r;
}

// What is not a file to read is refused with a message, exit 1, and the
// target is left as it was; an endless input is refused at the bound,
// quickly, naming its line.
TEST(ConversionSources, WhatIsNoFileOrNeverEndsIsRefused) {
  const struct {
    const char* what;
    const char* args;
    const char* message;  // the start of standard error
  } cases[] = {
      {"a directory to import", "$PK --import-utf8 adir town.txt 2>err.log",
       "plotkit: adir: is a directory, not a file to read"},
      {"a directory to export", "$PK --export-utf8 adir town.txt 2>err.log",
       "plotkit: adir: is a directory, not a file to read"},
      {"a directory to render", "$PK --render adir town.txt 2>err.log",
       "plotkit: adir: is a directory, not a file to read"},
      {"/dev/zero named", "$PK --import-utf8 /dev/zero town.txt 2>err.log",
       "plotkit: /dev/zero: is a device, not a file to read"},
      {"/dev/zero on standard input, import", "$PK --import-utf8 - town.txt < /dev/zero 2>err.log",
       "plotkit: (standard input):1: more than a map can hold (over 36480 bytes)"},
      {"/dev/zero on standard input, export", "$PK --export-utf8 - town.txt < /dev/zero 2>err.log",
       "plotkit: (standard input):1: more than a map can hold (over 65535 bytes)"},
      {"/dev/zero rendered", "$PK --render - town.txt < /dev/zero 2>err.log",
       "plotkit: (standard input):1: more than a map can hold"},
      {"endless lines through a FIFO",
       "[ -p fifo ] || exit 98; $PK --import-utf8 fifo town.txt 2>err.log & timeout 60 yes "
       "2>/dev/null > fifo; wait $!",
       "plotkit: fifo:18241: more than a map can hold"},
      {"a text file longer than any map", "$PK --import-utf8 long.utf8 town.txt 2>err.log",
       "plotkit: long.utf8:36481: more than a map can hold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    const std::string old = map_line("old town") + "\x1a";
    Rig::write_file(rig.data_path("town.txt"), old);
    ::mkdir(rig.data_path("adir").c_str(), 0755);
    ASSERT_EQ(::mkfifo(rig.data_path("fifo").c_str(), 0600), 0);
    Rig::write_file(rig.data_path("long.utf8"), std::string(kUtf8InputBytes + 1, '\n'));
    const CommandRun r = run_in(rig, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, std::string(c.message).size()), c.message) << r.err;
    EXPECT_EQ(Rig::read_file(rig.data_path("town.txt")), old);
    EXPECT_EQ(files_in(rig.data_dir()),
              (std::set<std::string>{"adir", "fifo", "long.utf8", "town.txt"}));
  }
}

TEST(ConversionSources, AFifoIsReadAsAPipeAndALargeMapAsTheLoadReadsIt) {
  Rig rig;
  ASSERT_EQ(::mkfifo(rig.data_path("fifo").c_str(), 0600), 0);
  CommandRun r = run_in(rig,
                        "[ -p fifo ] || exit 98; $PK --import-utf8 fifo town.txt 2>err.log & "
                        "printf 'a\\nb\\n' > fifo; wait $!");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Rig::read_file(rig.data_path("town.txt")), map_line("a") + map_line("b") + "\x1a");
  // A map file of 65,536 bytes or more: its first 4,560 bytes, as the load.
  std::string huge;
  for (int line = 1; huge.size() < 70000; ++line) huge += map_line("line " + std::to_string(line));
  Rig::write_file(rig.data_path("huge.txt"), huge);
  r = run_in(rig, "$PK --export-utf8 huge.txt huge.utf8 2>err.log");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string text = Rig::read_file(rig.data_path("huge.utf8"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 57);
  EXPECT_EQ(text.substr(text.rfind("line")), "line 57\n");
}

// kill -9 at the moment the new map is on its way: the old map or the new
// one stands, whole, and no visible file is left.
TEST(ConversionSources, AKilledImportLeavesTheOldOrTheNewMap) {
  Rig rig;
  const std::string old = map_line("old town") + "\x1a";
  std::string text;
  for (int line = 1; line <= 57; ++line) text += "new town line " + std::to_string(line) + "\n";
  Rig::write_file(rig.data_path("new.utf8"), text);
  std::string fresh;
  for (int line = 1; line <= 57; ++line) fresh += map_line("new town line " + std::to_string(line));
  fresh += "\x1a";
  int killed_mid_way = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    Rig::write_file(rig.data_path("town.txt"), old);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (::chdir(rig.data_dir().c_str()) != 0) ::_exit(127);
      const std::string bin = e2e::plotkit_binary();
      ::execl(bin.c_str(), bin.c_str(), "--import-utf8", "new.utf8", "town.txt", nullptr);
      ::_exit(127);
    }
    // Odd rounds are killed as soon as the new file shows beside the map,
    // even ones at once.
    int status = 0;
    bool ended = false;
    if (round % 2) {
      while (!(ended = ::waitpid(pid, &status, WNOHANG) == pid)) {
        bool seen = false;
        for (const auto& n : files_in(rig.data_dir())) seen |= n.rfind(".town.txt.", 0) == 0;
        if (seen) break;
      }
    }
    if (!ended) {
      killed_mid_way += ::kill(pid, SIGKILL) == 0;
      ::waitpid(pid, &status, 0);
    }
    const std::string now = Rig::read_file(rig.data_path("town.txt"));
    EXPECT_TRUE(now == old || now == fresh) << now.size();
    std::set<std::string> visible;
    for (const auto& n : files_in(rig.data_dir()))
      if (n[0] != '.') visible.insert(n);
    EXPECT_EQ(visible, (std::set<std::string>{"new.utf8", "town.txt"}));
  }
  EXPECT_GT(killed_mid_way, 0);
  // Once they are a while old, the next import clears what the killed ones
  // left beside the map (a new file of a few seconds may be a live save's).
  const timespec an_hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  for (const auto& n : files_in(rig.data_dir()))
    ::utimensat(AT_FDCWD, rig.data_path(n).c_str(), an_hour_ago, 0);
  EXPECT_EQ(run_in(rig, "$PK --import-utf8 new.utf8 town.txt 2>err.log").status, 0);
  EXPECT_EQ(files_in(rig.data_dir()), (std::set<std::string>{"new.utf8", "town.txt"}));
  EXPECT_EQ(Rig::read_file(rig.data_path("town.txt")), fresh);
}

}  // namespace
}  // namespace pk::test

// What a save does to the file a name leads to: links followed, modes and
// owners kept, read-only files refused, devices and FIFOs written as they
// are, and files that cannot be replaced written in place behind a copy of
// their old content. Every case checks the bytes and the mode of each file
// it made. The suite runs as root, so the read-only cases use the mode bits
// (which the save respects for root too), a read-only bind mount where the
// machine allows one, and the fault seam for a full file system or a
// directory the user cannot write.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "platform/dos_files.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

const std::string kOld = map_line("old map") + "\x1a";
const std::string kNew = map_line("new map") + "\x1a";
constexpr const char* kSaved = "保存終了　                        マウスをクリックして下さい";
constexpr const char* kAccessError = "アクセス・エラーです．　　　　　　マウスをクリックして下さい";
constexpr const char* kWriteProtected =
    "ライト・プロテクトされています．　マウスをクリックして下さい";
constexpr const char* kNotReady = "ドライブの準備が出来ていません．　マウスをクリックして下さい";
constexpr const char* kBackupNoSpace =
    "控えのドライブの空き容量不足です．マウスをクリックして下さい";

// Types `name` at the save and returns the message it ends with; the
// message is acknowledged and a save that starts again is cancelled.
std::string save_named(Rig& rig, const std::string& name_sjis) {
  rig.set_sheet_text(1, 0, "new map");
  click_save(rig);
  rig.type_sjis(name_sjis + "\r");
  const std::string message = prompt_line(rig);
  acknowledge(rig);
  if (message != kSaved) rig.type("\r");
  return message;
}

struct TargetCase {
  const char* what;
  std::function<void(Rig&)> make;  // the fixture in the data directory
  const char* name;                // typed at the save
  const char* message;
  std::function<void(Rig&)> check;  // the files afterwards
};

TEST(SaveTargets, TheSaveWritesTheFileTheNameLeadsTo) {
  const TargetCase cases[] = {
      {"a private map is replaced whole and stays private",
       [](Rig& r) { put_file(r.data_path("map.txt"), kOld, 0600); }, "map.txt", kSaved,
       [](Rig& r) {
         EXPECT_EQ(Rig::read_file(r.data_path("map.txt")), kNew);
         EXPECT_EQ(facts(r.data_path("map.txt")).mode, 0600u);
         EXPECT_EQ(files_in(r.data_dir()), std::set<std::string>{"map.txt"});
       }},
      {"a new map gets the usual mode", [](Rig&) { ::umask(022); }, "new.txt", kSaved,
       [](Rig& r) {
         EXPECT_EQ(Rig::read_file(r.data_path("new.txt")), kNew);
         EXPECT_EQ(facts(r.data_path("new.txt")).mode, 0644u);
         EXPECT_EQ(facts(r.data_path("new.txt")).type, static_cast<mode_t>(S_IFREG));
       }},
      {"a symbolic link is followed: the link stays, its target gets the map",
       [](Rig& r) {
         ::mkdir(r.data_path("real").c_str(), 0755);
         put_file(r.data_path("real/town.txt"), kOld, 0640);
         ASSERT_EQ(::symlink("real/town.txt", r.data_path("map.txt").c_str()), 0);
       },
       "map.txt", kSaved,
       [](Rig& r) {
         EXPECT_TRUE(facts(r.data_path("map.txt")).is_link);
         EXPECT_EQ(Rig::read_file(r.data_path("real/town.txt")), kNew);
         EXPECT_EQ(facts(r.data_path("real/town.txt")).mode, 0640u);
         EXPECT_EQ(files_in(r.data_path("real")), std::set<std::string>{"town.txt"});
       }},
      {"a link to a file not made yet makes that file",
       [](Rig& r) {
         ::mkdir(r.data_path("real").c_str(), 0755);
         ASSERT_EQ(::symlink("real/later.txt", r.data_path("map.txt").c_str()), 0);
       },
       "map.txt", kSaved,
       [](Rig& r) {
         EXPECT_TRUE(facts(r.data_path("map.txt")).is_link);
         EXPECT_EQ(Rig::read_file(r.data_path("real/later.txt")), kNew);
       }},
      {"a hard link: both names show the new map, one file as before",
       [](Rig& r) {
         put_file(r.data_path("map.txt"), kOld, 0604);
         ASSERT_EQ(::link(r.data_path("map.txt").c_str(), r.data_path("other.txt").c_str()), 0);
       },
       "map.txt", kSaved,
       [](Rig& r) {
         const Facts a = facts(r.data_path("map.txt")), b = facts(r.data_path("other.txt"));
         EXPECT_EQ(a.inode, b.inode);
         EXPECT_EQ(a.links, 2u);
         EXPECT_EQ(a.mode, 0604u);
         EXPECT_EQ(Rig::read_file(r.data_path("other.txt")), kNew);
         EXPECT_EQ(files_in(r.data_dir()), (std::set<std::string>{"map.txt", "other.txt"}));
         EXPECT_EQ(files_in(r.program_dir() + "/backup"), std::set<std::string>{});
       }},
      {"another user's map is written in place and stays theirs",
       [](Rig& r) {
         put_file(r.data_path("map.txt"), kOld, 0664);
         ASSERT_EQ(::chown(r.data_path("map.txt").c_str(), 12345, 12345), 0);
       },
       "map.txt", kSaved,
       [](Rig& r) {
         const Facts f = facts(r.data_path("map.txt"));
         EXPECT_EQ(f.uid, 12345u);
         EXPECT_EQ(f.gid, 12345u);
         EXPECT_EQ(f.mode, 0664u);
         EXPECT_EQ(Rig::read_file(r.data_path("map.txt")), kNew);
       }},
      {"a map of the user's in a shared group keeps its group",
       [](Rig& r) {
         put_file(r.data_path("map.txt"), kOld, 0660);
         ASSERT_EQ(::chown(r.data_path("map.txt").c_str(), ::geteuid(), 12345), 0);
       },
       "map.txt", kSaved,
       [](Rig& r) {
         const Facts f = facts(r.data_path("map.txt"));
         EXPECT_EQ(f.gid, 12345u);
         EXPECT_EQ(f.mode, 0660u);
         EXPECT_EQ(Rig::read_file(r.data_path("map.txt")), kNew);
       }},
      {"a read-only map is refused and left as it was",
       [](Rig& r) { put_file(r.data_path("map.txt"), kOld, 0444); }, "map.txt", kAccessError,
       [](Rig& r) {
         EXPECT_EQ(Rig::read_file(r.data_path("map.txt")), kOld);
         EXPECT_EQ(facts(r.data_path("map.txt")).mode, 0444u);
         EXPECT_EQ(files_in(r.data_dir()), std::set<std::string>{"map.txt"});
       }},
      {"a read-only map behind a link is refused too",
       [](Rig& r) {
         put_file(r.data_path("ro.txt"), kOld, 0444);
         ASSERT_EQ(::symlink("ro.txt", r.data_path("map.txt").c_str()), 0);
       },
       "map.txt", kAccessError,
       [](Rig& r) {
         EXPECT_EQ(Rig::read_file(r.data_path("ro.txt")), kOld);
         EXPECT_TRUE(facts(r.data_path("map.txt")).is_link);
       }},
      {"a directory is not a map file",
       [](Rig& r) { ::mkdir(r.data_path("map.txt").c_str(), 0755); }, "map.txt", kAccessError,
       [](Rig& r) { EXPECT_EQ(facts(r.data_path("map.txt")).type, static_cast<mode_t>(S_IFDIR)); }},
      {"a FIFO nobody reads: no wait, the drive is not ready, the FIFO stays",
       [](Rig& r) {
         ASSERT_EQ(::mkfifo(r.data_path("pipe").c_str(), 0600), 0);
         ASSERT_EQ(::chmod(r.data_path("pipe").c_str(), 0620), 0);
       },
       "pipe", kNotReady,
       [](Rig& r) {
         EXPECT_EQ(facts(r.data_path("pipe")).type, static_cast<mode_t>(S_IFIFO));
         EXPECT_EQ(facts(r.data_path("pipe")).mode, 0620u);
         EXPECT_EQ(files_in(r.data_dir()), std::set<std::string>{"pipe"});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.start();
    c.make(rig);
    EXPECT_EQ(save_named(rig, c.name), c.message);
    c.check(rig);
  }
}

// A FIFO with a reader, like a printer, gets the map as it is.
TEST(SaveTargets, AFifoWithAReaderGetsTheMap) {
  Rig rig;
  rig.start();
  const std::string pipe = rig.data_path("printer");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(save_named(rig, "printer"), kSaved);
  char buf[256];
  const ssize_t n = ::read(reader, buf, sizeof buf);
  ::close(reader);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), kNew);
  EXPECT_EQ(facts(pipe).type, static_cast<mode_t>(S_IFIFO));
}

// A character device is written where it stands, never replaced by a file.
TEST(SaveTargets, ADeviceIsWrittenInPlace) {
  Rig rig;
  rig.start();
  const std::string dev = rig.data_path("lp");
  if (::mknod(dev.c_str(), S_IFCHR | 0620, makedev(1, 3)) != 0)  // the null device
    GTEST_SKIP() << "cannot make a device node here";
  ASSERT_EQ(::chmod(dev.c_str(), 0620), 0);
  EXPECT_EQ(save_named(rig, "lp"), kSaved);
  EXPECT_EQ(facts(dev).type, static_cast<mode_t>(S_IFCHR));
  EXPECT_EQ(facts(dev).mode, 0620u);
}

// A name planted where the old save put its new file, as a link to a file
// of the user's, is never written through.
TEST(SaveTargets, APlantedLinkBesideTheMapIsNeverWrittenThrough) {
  Rig rig;
  rig.start();
  put_file(rig.data_path("victim"), "precious", 0600);
  put_file(rig.data_path("map.txt"), kOld, 0644);
  ASSERT_EQ(::symlink("victim", rig.data_path("map.txt.$$$").c_str()), 0);
  EXPECT_EQ(save_named(rig, "map.txt"), kSaved);
  EXPECT_EQ(Rig::read_file(rig.data_path("victim")), "precious");
  EXPECT_TRUE(facts(rig.data_path("map.txt.$$$")).is_link);
  EXPECT_FALSE(facts(rig.data_path("map.txt")).is_link);
  EXPECT_EQ(Rig::read_file(rig.data_path("map.txt")), kNew);
  EXPECT_EQ(files_in(rig.data_dir()), (std::set<std::string>{"map.txt", "map.txt.$$$", "victim"}));
}

// A map on a read-only mount: the write-protected message, nothing changed.
TEST(SaveTargets, AReadOnlyMountIsWriteProtected) {
  Rig rig;
  rig.start();
  const std::string src = rig.data_path("src"), ro = rig.data_path("ro");
  ::mkdir(src.c_str(), 0755);
  ::mkdir(ro.c_str(), 0755);
  put_file(src + "/map.txt", kOld, 0644);
  if (::mount(src.c_str(), ro.c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "no bind mounts here";
  if (::mount(nullptr, ro.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    ::umount(ro.c_str());
    GTEST_SKIP() << "no read-only remount here";
  }
  const std::string old_message = save_named(rig, "ro\\map.txt");
  const std::string new_message = save_named(rig, "ro\\new.txt");
  ::umount(ro.c_str());
  EXPECT_EQ(old_message, kWriteProtected);
  EXPECT_EQ(new_message, kWriteProtected);
  EXPECT_EQ(Rig::read_file(src + "/map.txt"), kOld);
  EXPECT_EQ(facts(src + "/map.txt").mode, 0644u);
  EXPECT_EQ(files_in(src), std::set<std::string>{"map.txt"});
}

// Where no second file can be made beside the map (a directory the user
// cannot write, no free inode), the map is written in place once a copy of
// the old one is safe in the program directory; the copy goes when the
// write is done.
TEST(SaveTargets, NoRoomForASecondFileWritesInPlaceBehindACopy) {
  struct Case {
    const char* what;
    int temp_error;    // why no file can be made beside the map
    int backup_error;  // why no copy can be kept, or 0
    const char* message;
  } cases[] = {
      {"directory not writable", kDosAccessDenied, 0, kSaved},
      {"no free inode", kDosDiskFull, 0, kSaved},
      {"no room for the copy either", kDosDiskFull, kDosDiskFull, kBackupNoSpace},
      {"directory not writable, no room for the copy", kDosAccessDenied, kDosDiskFull,
       kBackupNoSpace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    rig.start();
    put_file(rig.data_path("map.txt"), kOld, 0640);
    const ino_t inode = facts(rig.data_path("map.txt")).inode;
    rig.machine().dos().fault = [&c](DosOp op, std::string_view, int*) {
      if (op == DosOp::TempCreate) return c.temp_error;
      if (op == DosOp::Backup) return c.backup_error;
      return 0;
    };
    rig.set_sheet_text(1, 0, "new map");
    click_save(rig);
    rig.type("map.txt\r");
    EXPECT_EQ(prompt_line(rig), c.message);
    if (c.message == kBackupNoSpace) {
      // The full disk is named: the one that holds the copies, not the map's.
      EXPECT_EQ(rig.screen_text(24, 19, 14), "控えの置き場：");
      const std::string shown = rig.screen_text(24, 33, 46);
      EXPECT_NE(shown.find("/backup"), std::string::npos) << shown;
    }
    acknowledge(rig);
    if (c.message != kSaved) rig.type("\r");
    const bool saved = c.message == kSaved;
    EXPECT_EQ(Rig::read_file(rig.data_path("map.txt")), saved ? kNew : kOld);
    EXPECT_EQ(facts(rig.data_path("map.txt")).inode, inode);
    EXPECT_EQ(facts(rig.data_path("map.txt")).mode, 0640u);
    EXPECT_EQ(files_in(rig.data_dir()), std::set<std::string>{"map.txt"});
    EXPECT_EQ(files_in(rig.program_dir() + "/backup"), std::set<std::string>{});
  }
}

// The disk fills while the new file is written beside the map: the map is
// then written in place instead.
TEST(SaveTargets, TheDiskFillingUpBesideTheMapWritesInPlace) {
  Rig rig;
  rig.start();
  put_file(rig.data_path("map.txt"), kOld, 0600);
  int writes = 0;
  rig.machine().dos().fault = [&writes](DosOp op, std::string_view, int* limit) {
    if (op != DosOp::Write || ++writes != 1) return 0;
    *limit = 20;
    return kDosDiskFull;
  };
  EXPECT_EQ(save_named(rig, "map.txt"), kSaved);
  EXPECT_EQ(Rig::read_file(rig.data_path("map.txt")), kNew);
  EXPECT_EQ(facts(rig.data_path("map.txt")).mode, 0600u);
  EXPECT_EQ(files_in(rig.data_dir()), std::set<std::string>{"map.txt"});
}

// An in-place write that breaks off puts the old map back; when even that
// fails, the copy stays and the hint line says where it is.
TEST(SaveTargets, AnInPlaceWriteThatBreaksOffLeavesTheOldMapRecoverable) {
  for (bool restore_fails : {false, true}) {
    SCOPED_TRACE(restore_fails ? "the old map cannot be put back" : "the old map is put back");
    Rig rig;
    rig.start();
    put_file(rig.data_path("map.txt"), kOld, 0644);
    ASSERT_EQ(::link(rig.data_path("map.txt").c_str(), rig.data_path("alias.txt").c_str()), 0);
    int writes = 0;
    rig.machine().dos().fault = [&](DosOp op, std::string_view, int* limit) {
      if (op != DosOp::Write) return 0;
      if (++writes > 1 && !restore_fails) return 0;
      *limit = 30;
      return kCriticalGeneral;
    };
    rig.set_sheet_text(1, 0, "new map");
    click_save(rig);
    rig.type("map.txt\r");
    EXPECT_EQ(prompt_line(rig), kAccessError);
    const std::set<std::string> copies = files_in(rig.program_dir() + "/backup");
    if (restore_fails) {
      // Named after the map and the run, as a recovery copy is.
      ASSERT_EQ(copies.size(), 1u);
      ASSERT_EQ(copies.begin()->rfind("map.txt-", 0), 0u) << *copies.begin();
      const std::string copy = rig.program_dir() + "/backup/" + *copies.begin();
      EXPECT_EQ(Rig::read_file(copy), kOld);
      EXPECT_EQ(facts(copy).mode, 0600u);
      EXPECT_EQ(rig.screen_text(24, 19, 16), "元の内容の控え：");
      // The path, or its end when it is too long for the line.
      const std::string shown = rig.screen_text(24, 35, 44);
      const std::string tail = copies.begin()->substr(copies.begin()->size() - 30);
      EXPECT_EQ(shown.substr(shown.find_last_not_of(' ') + 1 - tail.size(), tail.size()), tail)
          << shown;
    } else {
      EXPECT_EQ(copies, std::set<std::string>{});
      EXPECT_EQ(Rig::read_file(rig.data_path("map.txt")), kOld);
      EXPECT_EQ(rig.screen_text(24, 19, 16), std::string(16, ' '));
    }
    acknowledge(rig);
    // The save starts again: the hint line holds its own hint and nothing more.
    EXPECT_EQ(rig.screen_text(24, 19, 61),
              "リターンキーのみでキャンセルできます．" + std::string(23, ' '));
    rig.type("\r");
    EXPECT_EQ(facts(rig.data_path("map.txt")).links, 2u);
    EXPECT_EQ(facts(rig.data_path("map.txt")).mode, 0644u);
  }
}

// The copies that broken-off in-place saves left in backup/ are any number
// (a hundred of one name made the next in-place save fail), and go once
// that map is saved whole again: only that map's, and none a running save
// still holds.
TEST(SaveTargets, BackupCopiesOfAMapGoWhenItIsSavedAgain) {
  Rig rig;
  rig.start();
  put_file(rig.data_path("map.txt"), kOld, 0644);
  ASSERT_EQ(::link(rig.data_path("map.txt").c_str(), rig.data_path("alias.txt").c_str()), 0);
  rig.machine().dos().fault = [](DosOp op, std::string_view, int* limit) {
    if (op != DosOp::Write) return 0;
    *limit = 30;
    return kCriticalGeneral;
  };
  EXPECT_EQ(save_named(rig, "map.txt"), kAccessError);
  rig.machine().dos().fault = nullptr;
  const std::string backup = rig.program_dir() + "/backup";
  ASSERT_EQ(files_in(backup).size(), 1u);
  const std::string first = *files_in(backup).begin();
  const std::string mark = first.substr(first.size() - 9);  // "-" and eight hex digits
  for (int k = 0; k < 150; ++k)
    put_file(backup + "/map.txt-20251220-091500-" + std::to_string(1000 + k) + mark, kOld, 0600);
  const std::string held = backup + "/map.txt-20261220-091500-999" + mark;
  put_file(held, kOld, 0600);
  const int held_fd = ::open(held.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held_fd, LOCK_EX), 0);
  put_file(backup + "/other.txt-20251220-091500-1000-0badf00d", kOld, 0600);
  put_file(backup + "/notes", "mine", 0600);

  EXPECT_EQ(save_named(rig, "map.txt"), kSaved);
  ::close(held_fd);
  EXPECT_EQ(Rig::read_file(rig.data_path("alias.txt")), kNew);
  EXPECT_EQ(files_in(backup),
            (std::set<std::string>{"map.txt-20261220-091500-999" + mark,
                                   "other.txt-20251220-091500-1000-0badf00d", "notes"}));
}

// What an interrupted save left beside the map goes at the next save of
// the same map; nothing else does: not another map's, not one a running
// save still holds or has only just made, not a name of the user's.
TEST(SaveTargets, ALaterSaveClearsWhatAnInterruptedSaveOfTheSameFileLeft) {
  Rig rig;
  rig.start();
  put_file(rig.data_path("map.txt"), kOld, 0644);
  put_file(rig.data_path("other.txt"), kOld, 0644);
  // The names a save really uses, seen while it renames; the rename then
  // fails, as if the editor had been killed there.
  std::set<std::string> seen;
  rig.machine().dos().fault = [&](DosOp op, std::string_view, int*) {
    if (op != DosOp::Rename) return 0;
    for (const auto& n : files_in(rig.data_dir()))
      if (n != "map.txt" && n != "other.txt") seen.insert(n);
    return kCriticalGeneral;
  };
  EXPECT_EQ(save_named(rig, "map.txt"), kAccessError);
  EXPECT_EQ(save_named(rig, "map.txt"), kAccessError);
  EXPECT_EQ(save_named(rig, "other.txt"), kAccessError);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(files_in(rig.data_dir()), (std::set<std::string>{"map.txt", "other.txt"}));
  // Put them back as a killed editor leaves them, a while ago.
  const timespec an_hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  for (const auto& n : seen) {
    put_file(rig.data_path(n), "half", 0600);
    ASSERT_EQ(::utimensat(AT_FDCWD, rig.data_path(n).c_str(), an_hour_ago, 0), 0);
  }
  put_file(rig.data_path("map.txt.$$$"), "user's", 0644);
  rig.machine().dos().fault = nullptr;

  // One of map.txt's is still held by a save running elsewhere.
  std::string held_name;
  int held_fd = -1;
  for (const auto& n : seen) {
    if (n.find(".map.txt.") == 0) {
      held_name = n;
      held_fd = ::open(rig.data_path(n).c_str(), O_RDONLY);
      ASSERT_EQ(::flock(held_fd, LOCK_EX), 0);
      break;
    }
  }
  ASSERT_FALSE(held_name.empty());
  // Another editor's save has just made its new file and not locked it yet.
  const std::string fresh_name = held_name.substr(0, held_name.size() - 12) + "zzzzzzzz.tmp";
  put_file(rig.data_path(fresh_name), "being written", 0600);
  EXPECT_EQ(save_named(rig, "map.txt"), kSaved);
  ::close(held_fd);

  std::set<std::string> expected{"map.txt", "other.txt", "map.txt.$$$", held_name, fresh_name};
  for (const auto& n : seen)
    if (n.find(".other.txt.") == 0) expected.insert(n);
  EXPECT_EQ(files_in(rig.data_dir()), expected);
  EXPECT_EQ(Rig::read_file(rig.data_path("map.txt")), kNew);
  EXPECT_EQ(Rig::read_file(rig.data_path("map.txt.$$$")), "user's");
}

// The free space is that of the file system the map goes to: the
// directory that will hold it, where a link leads.
TEST(SaveTargets, FreeSpaceIsAskedWhereTheFileGoes) {
  struct Case {
    const char* typed;
    const char* asked;  // under the data directory
  } cases[] = {
      {"here.txt", ""},
      {"sub\\new.txt", "/sub"},
      {"link.txt", "/other/deep"},
      {"dirlink\\x.txt", "/other/deep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Rig rig;
    rig.start();
    ::mkdir(rig.data_path("sub").c_str(), 0755);
    ::mkdir(rig.data_path("other").c_str(), 0755);
    ::mkdir(rig.data_path("other/deep").c_str(), 0755);
    ASSERT_EQ(::symlink("other/deep/x.txt", rig.data_path("link.txt").c_str()), 0);
    ASSERT_EQ(::symlink("other/deep", rig.data_path("dirlink").c_str()), 0);
    std::string asked;
    rig.machine().dos().fault = [&asked](DosOp op, std::string_view path, int*) {
      if (op == DosOp::FreeSpace) asked = std::string(path);
      return 0;
    };
    EXPECT_EQ(save_named(rig, c.typed), kSaved);
    char real[PATH_MAX];
    ASSERT_NE(::realpath(asked.c_str(), real), nullptr) << asked;
    char expected[PATH_MAX];
    ASSERT_NE(::realpath((rig.data_dir() + c.asked).c_str(), expected), nullptr);
    EXPECT_STREQ(real, expected);
  }
}

// The settings go through the same writer at the exit: a plotkit.usr that
// is a link (kept with the user's other settings) is written through it.
TEST(SaveTargets, TheInfoFileIsWrittenThroughItsLink) {
  Rig rig;
  const std::string dotfiles = rig.data_path("dotfiles");
  ::mkdir(dotfiles.c_str(), 0755);
  put_file(dotfiles + "/plotkit.usr", std::string(98, ' '), 0600);
  const std::string info = rig.program_dir() + "/plotkit.usr";
  ASSERT_EQ(::symlink((dotfiles + "/plotkit.usr").c_str(), info.c_str()), 0);
  rig.start();
  rig.ed().settings.bytes[SettingsBlock::kBackRed] = 3;
  rig.esc();
  ASSERT_TRUE(rig.exited());
  EXPECT_TRUE(facts(info).is_link);
  const std::string written = Rig::read_file(dotfiles + "/plotkit.usr");
  ASSERT_EQ(written.size(), 98u);
  EXPECT_EQ(written[SettingsBlock::kBackRed], 3);
  EXPECT_EQ(facts(dotfiles + "/plotkit.usr").mode, 0600u);
  EXPECT_EQ(files_in(dotfiles), std::set<std::string>{"plotkit.usr"});
}

}  // namespace
}  // namespace pk::test

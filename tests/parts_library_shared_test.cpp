// The parts library where others meet it: a second editor that changes it
// while the first one shows a part, and names of the library and of the
// drive probe that lead to other files (the suite runs as root, so a
// read-only file is one without a write bit, and another user's link is
// one given away with lchown).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>

#include "parts_support.h"
#include "platform/dos_files.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

constexpr int kRecord = kPartRecordBytes;

// Two editors on one program directory: b's program drive is a's.
struct TwoEditors {
  TwoEditors() {
    a.start();
    b.start();
    fill_pattern(a);
    fill_pattern(b);
    b.machine().dos().map_drive('P', a.program_dir());
  }
  Rig a, b;
  PartsMenu menu_a{a}, menu_b{b};
};

std::string ten_records() {
  std::string out;
  for (int i = 0; i < 10; ++i) out += record_of(1 + i, i, 2, 1);
  return out;
}

std::string without_record(const std::string& records, int index) {
  return records.substr(0, static_cast<size_t>(index) * kRecord) +
         records.substr(static_cast<size_t>(index + 1) * kRecord);
}

// Editor a shows the second part in 削除 while editor b changes the
// library; a then deletes the part it shows: b's change stays, and the part
// a showed is the one that goes, wherever b's change moved it.
TEST(PartsLibraryShared, AChangeFromAnotherEditorWhileAPartIsShownIsKept) {
  const std::string ten = ten_records();
  const struct {
    const char* what;
    std::function<void(PartsMenu&)> change;  // b's change
    std::string want;                        // the library after a's delete
  } cases[] = {
      {"b adds a part", [](PartsMenu& m) { m.add({2, 40}, {3, 42}); },
       without_record(ten, 1) + record_of(1, 40, 3, 2)},
      {"b deletes the first part",
       [](PartsMenu& m) {
         m.click(kDelete);
         m.click(kChoose);
       },
       without_record(without_record(ten, 1), 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TwoEditors eds;
    Rig::write_file(eds.menu_a.parts_file(), ten);
    eds.menu_a.open_menu();
    eds.menu_a.click(kDelete);
    eds.menu_a.click(kNext);
    ASSERT_EQ(eds.a.screen_code(2, 0), pattern_code(2, 1));  // the second part
    eds.menu_b.open_menu();
    ASSERT_TRUE(eds.menu_b.menu_open());
    c.change(eds.menu_b);
    ASSERT_EQ(eds.menu_b.message(), "");
    eds.menu_a.click(kChoose);
    EXPECT_EQ(eds.menu_a.message(), "");
    EXPECT_EQ(eds.menu_a.parts(), c.want);
  }
}

// A part a shows that b has deleted meanwhile, adding another: nothing
// more goes, b's new part stays.
TEST(PartsLibraryShared, APartAlreadyDeletedElsewhereTakesNoOtherWithIt) {
  TwoEditors eds;
  const std::string ten = ten_records();
  Rig::write_file(eds.menu_a.parts_file(), ten);
  eds.menu_a.open_menu();
  eds.menu_a.click(kDelete);
  eds.menu_b.open_menu();
  eds.menu_b.click(kDelete);
  eds.menu_b.click(kChoose);
  eds.menu_b.add({2, 40}, {3, 42});
  eds.menu_a.click(kChoose);
  EXPECT_EQ(eds.menu_a.message(), "");
  EXPECT_EQ(eds.menu_a.parts(), without_record(ten, 0) + record_of(1, 40, 3, 2));
}

// While another editor holds the library's lock, a change waits a few
// seconds for it, then says it could not write and changes nothing.
TEST(PartsLibraryShared, AChangeWaitsForTheLockAnotherEditorHolds) {
  Rig rig;
  rig.start();
  fill_pattern(rig);
  PartsMenu menu{rig};
  const std::string one = record_of(1, 0, 3, 2);
  Rig::write_file(menu.parts_file(), one);
  const int held = ::open((rig.program_dir() + "/plotkit.lck").c_str(), O_RDONLY | O_CREAT, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  menu.open_menu();
  menu.add({2, 0}, {2, 1});
  EXPECT_EQ(menu.message(), "アクセス・エラーです．　　　　　　マウスをクリックして下さい");
  menu.click({10, 10});
  EXPECT_EQ(menu.parts(), one);
  ::close(held);
  menu.add({2, 0}, {2, 1});
  EXPECT_EQ(menu.message(), "");
  EXPECT_EQ(menu.parts(), one + record_of(1, 0, 2, 1));
}

// ---- names that lead elsewhere ----

const std::string kOldLibrary = record_of(1, 0, 3, 2);
constexpr uid_t kOtherUid = 12345;

struct LibraryWriter {
  const char* name;
  // Runs the command on a library holding kOldLibrary; true when it wrote.
  std::function<bool(PartsMenu&)> write;
  std::string bytes;  // what it writes
};

const LibraryWriter kLibraryWriters[] = {
    {"登録",
     [](PartsMenu& m) {
       m.add({2, 0}, {2, 1});
       return m.message().empty();
     },
     kOldLibrary + record_of(1, 0, 2, 1)},
    {"削除 of the last part",
     [](PartsMenu& m) {
       m.click(kDelete);
       if (m.menu_rig.screen_text(24, 12, 10) != "パーツ削除") return false;
       m.click(kChoose);
       return m.message().empty();
     },
     ""},
};

struct Target {
  const char* what;
  // Puts `old` where the name `name` in the program directory leads.
  std::function<void(Rig&, const std::string& name, const std::string& old)> make;
  bool written;
  // The files afterwards, where the name led: `bytes` written, or `old` kept.
  std::function<void(Rig&, const std::string& name, const std::string& kept)> check;
};

std::string at(Rig& r, const std::string& name) { return r.program_dir() + "/" + name; }

void make_real(Rig& r, const std::string& old, mode_t mode) {
  ASSERT_EQ(::mkdir(r.data_path("real").c_str(), 0755), 0);
  put_file(r.data_path("real/file"), old, mode);
}

const Target kTargets[] = {
    {"a symbolic link: the link stays, its target gets the bytes and keeps its mode",
     [](Rig& r, const std::string& name, const std::string& old) {
       make_real(r, old, 0640);
       ASSERT_EQ(::symlink(r.data_path("real/file").c_str(), at(r, name).c_str()), 0);
     },
     true,
     [](Rig& r, const std::string& name, const std::string& bytes) {
       EXPECT_TRUE(facts(at(r, name)).is_link);
       EXPECT_EQ(Rig::read_file(r.data_path("real/file")), bytes);
       EXPECT_EQ(facts(r.data_path("real/file")).mode, 0640u);
       EXPECT_EQ(files_in(r.data_path("real")), std::set<std::string>{"file"});
     }},
    {"a hard link: both names show the bytes, one file as before",
     [](Rig& r, const std::string& name, const std::string& old) {
       make_real(r, old, 0644);
       ASSERT_EQ(::link(r.data_path("real/file").c_str(), at(r, name).c_str()), 0);
     },
     true,
     [](Rig& r, const std::string& name, const std::string& bytes) {
       EXPECT_EQ(facts(at(r, name)).inode, facts(r.data_path("real/file")).inode);
       EXPECT_EQ(Rig::read_file(r.data_path("real/file")), bytes);
     }},
    {"a FIFO: refused at once, the FIFO stays",
     [](Rig& r, const std::string& name, const std::string&) {
       ASSERT_EQ(::mkfifo(at(r, name).c_str(), 0600), 0);
     },
     false,
     [](Rig& r, const std::string& name, const std::string&) {
       EXPECT_EQ(facts(at(r, name)).type, static_cast<mode_t>(S_IFIFO));
     }},
    {"a read-only file is refused and stays",
     [](Rig& r, const std::string& name, const std::string& old) { put_file(at(r, name), old, 0444); },
     false,
     [](Rig& r, const std::string& name, const std::string& old) {
       EXPECT_EQ(Rig::read_file(at(r, name)), old);
       EXPECT_EQ(facts(at(r, name)).mode, 0444u);
     }},
    {"a link to a read-only file is refused, both stay",
     [](Rig& r, const std::string& name, const std::string& old) {
       make_real(r, old, 0444);
       ASSERT_EQ(::symlink(r.data_path("real/file").c_str(), at(r, name).c_str()), 0);
     },
     false,
     [](Rig& r, const std::string& name, const std::string& old) {
       EXPECT_TRUE(facts(at(r, name)).is_link);
       EXPECT_EQ(Rig::read_file(r.data_path("real/file")), old);
     }},
    {"another user's link in a sticky folder anyone may write is refused",
     [](Rig& r, const std::string& name, const std::string& old) {
       make_real(r, old, 0644);
       ASSERT_EQ(::chmod(r.program_dir().c_str(), 01777), 0);
       ASSERT_EQ(::symlink(r.data_path("real/file").c_str(), at(r, name).c_str()), 0);
       ASSERT_EQ(::lchown(at(r, name).c_str(), kOtherUid, kOtherUid), 0);
     },
     false,
     [](Rig& r, const std::string& name, const std::string& old) {
       EXPECT_TRUE(facts(at(r, name)).is_link);
       EXPECT_EQ(Rig::read_file(r.data_path("real/file")), old);
     }},
};

TEST(PartsLibraryShared, TheLibraryIsWrittenWhereItsNameLeadsAsTheMapSaveWrites) {
  for (const LibraryWriter& w : kLibraryWriters) {
    for (const Target& t : kTargets) {
      SCOPED_TRACE(std::string(w.name) + ": " + t.what);
      Rig rig;
      rig.start();
      fill_pattern(rig);
      PartsMenu menu{rig};
      t.make(rig, "plotkit.prt", kOldLibrary);
      menu.open_menu();
      ASSERT_TRUE(menu.menu_open());
      const bool wrote = w.write(menu);
      EXPECT_EQ(wrote, t.written) << menu.message();
      t.check(rig, "plotkit.prt", t.written ? w.bytes : kOldLibrary);
      if (!wrote) menu.click({10, 10});  // the message goes
      EXPECT_TRUE(menu.menu_open());
    }
  }
}

// The drive probe opens no file of its name, whatever stands there: the
// menu opens, nothing waits, and what the name leads to keeps its bytes.
TEST(PartsLibraryShared, TheDriveProbeTouchesNoFileOfItsName) {
  const std::string kept(600, 'k');
  for (const Target& t : kTargets) {
    SCOPED_TRACE(t.what);
    Rig rig;
    rig.start();
    PartsMenu menu{rig};
    t.make(rig, "plotkit.tmp", kept);
    menu.open_menu();
    EXPECT_TRUE(menu.menu_open()) << rig.screen();
    t.check(rig, "plotkit.tmp", kept);
    EXPECT_FALSE(Rig::file_exists(at(rig, "plotkit.prt")));
    std::set<std::string> others = files_in(rig.program_dir());
    others.erase("plotkit.tmp");
    others.erase("backup");
    EXPECT_EQ(others, std::set<std::string>{});
  }
}

}  // namespace
}  // namespace pk::test

#include <gtest/gtest.h>

#include "hosts/common/host_setup.h"
#include "platform/machine.h"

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
    HostEnvironment env;
    env.home = ::testing::TempDir() + "plotkit-host-setup";
    std::string error;
    ASSERT_TRUE(configure_machine(m, env, c.args, &error)) << error;
    EXPECT_EQ(m.program().command_tail, c.tail);
    // Each argument stays a word of its own, spaces and all.
    ASSERT_EQ(m.program().words.size(), c.args.size());
    for (size_t i = 0; i < c.args.size(); ++i)
      EXPECT_EQ(m.program().words[i].size(), c.args[i].size()) << c.args[i];
    EXPECT_EQ(m.program().program_path, "P:\\PLOTKIT.EXE");
  }
}

TEST(HostSetup, DrivesFromTheEnvironment) {
  Machine m;
  HostEnvironment env;
  env.home = ::testing::TempDir() + "plotkit-host-setup";
  env.drives = "A=/tmp/a,b=/tmp/b,bad,=x";
  env.working_dir = "/work/dir";
  std::string error;
  ASSERT_TRUE(configure_machine(m, env, {}, &error));
  int e = 0;
  EXPECT_EQ(m.dos().host_path("A:\\MAPS\\X.TXT", &e), "/tmp/a/MAPS/X.TXT");
  EXPECT_EQ(e, 0);
  EXPECT_EQ(m.dos().host_path("b:y.txt", &e), "/tmp/b/y.txt");
  EXPECT_EQ(m.dos().host_path("x.txt", &e), "/work/dir/x.txt");
  m.dos().host_path("C:\\x.txt", &e);
  EXPECT_EQ(e, kDosPathNotFound);  // an unmapped drive
  EXPECT_EQ(m.dos().host_path("P:\\plotkit.usr", &e), env.home + "/plotkit.usr");
}

}  // namespace
}  // namespace pk

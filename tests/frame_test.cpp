#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "rig.h"

namespace pk::test {
namespace {

std::string golden(const std::string& name) {
  std::ifstream f(std::string(PLOTKIT_TEST_DATA) + "/golden/" + name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The fixed rows of the frame as a person sees them: status bar, rules,
// the arrow row and the menu box.
std::string frame_rows(const Rig& rig) {
  std::string out;
  for (int row : {0, 1, 17, 18, 19, 20, 21, 22, 23}) out += rig.screen_row(row) + "\n";
  return out;
}

TEST(Frame, MatchesGoldenDump) {
  Rig rig;
  rig.start();
  EXPECT_EQ(frame_rows(rig), golden("frame.txt"));
}
}  // namespace
}  // namespace pk::test

/*
 * Starts the program on a rig, finds one label on the screen, and checks that Esc ends it with
 * exit code 0.
 */
#include <gtest/gtest.h>

#include "rig.h"

namespace pk::test {

TEST(Smoke, StartsDrawsAndEndsWithEsc) {
  Rig rig;
  rig.start();
  EXPECT_FALSE(rig.exited());
  EXPECT_EQ(rig.screen_text(22, 72, 6), "終　了");
  rig.esc();
  EXPECT_TRUE(rig.exited());
  EXPECT_EQ(rig.exit_code(), 0);
}

}  // namespace pk::test

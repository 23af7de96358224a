// The window's icon is the start screen's logo, and the icon the desktop
// entry names is that same picture. Regenerate the installed one with
//   PLOTKIT_UPDATE_GOLDEN=1 build/test/tests/plotkit_tests --gtest_filter='WindowIcon*'
#include <gtest/gtest.h>

#include "golden_image.h"
#include "hosts/common/png_file.h"
#include "hosts/window/window_icon.h"
#include "rig.h"

namespace pk::test {
namespace {

TEST(WindowIcon, IsTheLogoAndTheInstalledIconIsTheSame) {
  Machine blank;
  EXPECT_TRUE(win::icon_pixels(blank).empty()) << "no logo drawn yet";
  Rig rig;
  rig.start();
  Image icon{win::kIconPx, win::kIconPx, win::icon_pixels(rig.machine())};
  ASSERT_EQ(icon.pixels.size(), static_cast<size_t>(win::kIconPx * win::kIconPx));
  const std::string path = std::string(PLOTKIT_TEST_DATA) + "/../../data/icons/plotkit.png";
  std::string error;
  if (updating_goldens()) {
    ASSERT_TRUE(write_png(path, icon, &error)) << error;
  }
  Image installed;
  ASSERT_TRUE(read_png(path, &installed, &error)) << error;
  EXPECT_EQ(image_difference(installed, icon), "");
}

}  // namespace
}  // namespace pk::test

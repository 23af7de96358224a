// The golden images of the window's end-to-end session, made by the
// headless rig through the compositor. Regenerate them with
//   PLOTKIT_UPDATE_GOLDEN=1 build/test/tests/plotkit_tests --gtest_filter='WindowSessionGolden*'
#include <gtest/gtest.h>

#include "golden_image.h"
#include "hosts/common/compositor.h"
#include "rig.h"
#include "window_session_steps.h"

namespace pk::test {
namespace {

// The rig's counterpart of the player that drives the real window: both take the same actions, so
// the images made here can be compared with that window's screenshots.
void play(Rig& rig, const UserAction& a) {
  switch (a.kind) {
    case UserAction::Move:
      rig.move_px(a.x_px, a.y_px);
      break;
    case UserAction::Click:
      rig.click_px(a.x_px, a.y_px);
      break;
    case UserAction::RightClick:
      rig.click_px(a.x_px, a.y_px, Btn::Right);
      break;
    case UserAction::Drag:
      rig.move_px(a.x_px, a.y_px);
      rig.press();
      // A stop halfway lets the machine see the pointer move with the button held, before it
      // reaches the end point.
      rig.move_px((a.x_px + a.x2_px) / 2, (a.y_px + a.y2_px) / 2);
      rig.move_px(a.x2_px, a.y2_px);
      rig.release();
      break;
    case UserAction::Type:
      rig.type(a.text);
      break;
    case UserAction::Close:
      rig.close_window();
      break;
  }
}

// The rig carries over from step to step, so each image depends on all the actions before it;
// inserting or reordering a step changes the later ones.
void play_session(Rig& rig, const std::vector<SessionStep>& steps) {
  Compositor compositor;
  for (const SessionStep& step : steps) {
    SCOPED_TRACE(step.golden);
    for (const UserAction& a : step.actions) play(rig, a);
    // `true` composes the screen with the cursor shown, so the image doesn't depend on the blink.
    compositor.compose(rig.machine(), true);
    expect_golden(compositor.image(), step.golden);
  }
}

TEST(WindowSessionGolden, EachStepOfTheSession) {
  Rig rig;
  rig.start();
  play_session(rig, window_session_steps());
  EXPECT_TRUE(Rig::file_exists(rig.data_path("town.txt")));
}

TEST(WindowSessionGolden, CloseWithAnEditedSheet) {
  Rig rig;
  rig.start();
  play_session(rig, window_close_steps());
  EXPECT_FALSE(rig.exited()) << "the save question waits";
  // `click` takes row, then column, in text cells: row 10, column 40.
  rig.click(10, 40, Btn::Right);  // end without saving
  EXPECT_TRUE(rig.exited());
}

}  // namespace
}  // namespace pk::test

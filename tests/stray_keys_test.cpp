// Keys pressed where nothing reads them: ESC in the sub-menu, say, which
// only the help page and the colour panel read. A press long let go must
// not act when one of them opens later; ESC held as it opens still does.
#include <gtest/gtest.h>

#include <string>

#include "colour_support.h"
#include "core/screen_layout.h"

namespace pk::test {
namespace {

struct Opening {
  const char* name;
  Cell click;  // what opens it from the sub-menu
  bool (*is_open)(const Rig&);
};

bool help_open(const Rig& rig) { return rig.ed().dispatch.help_guard == 0xFF; }
bool panel_open(const Rig& rig) {
  return !rig.exited() && rig.ed().dispatch.tool_mode == ToolMode::Colour;
}

const Opening kOpenings[] = {
    {"help page", {kHelpBox.row, kHelpBox.first_col}, help_open},
    {"colour panel", {24, 4}, panel_open},
};

TEST(StrayKeys, AnEscLongLetGoDoesNotCloseWhatOpensLater) {
  for (const Opening& o : kOpenings) {
    SCOPED_TRACE(o.name);
    Rig rig;
    rig.start();
    open_sub_menu(rig);
    rig.esc(40);
    rig.wait_ms(2000);
    rig.click(o.click.row, o.click.col);
    rig.wait_ms(500);
    EXPECT_TRUE(o.is_open(rig));
    EXPECT_FALSE(rig.exited());
  }
}

TEST(StrayKeys, AnEscHeldAsItOpensStillActs) {
  for (const Opening& o : kOpenings) {
    SCOPED_TRACE(o.name);
    Rig rig;
    rig.start();
    open_sub_menu(rig);
    // ESC goes down, the click comes while it is held, ESC is let go.
    HeadlessHost& host = rig.host();
    const int64_t t = host.script_end_ms();
    ScriptEvent esc{ScriptEvent::Key, t};
    esc.key = kKeyEsc;
    esc.down = true;
    host.schedule(esc);
    host.schedule({ScriptEvent::Move, t + 10, cell_x(o.click.col), cell_y(o.click.row)});
    ScriptEvent button{ScriptEvent::Button, t + 10};
    button.down = true;
    host.schedule(button);
    button.at_ms = t + 20;
    button.down = false;
    host.schedule(button);
    esc.at_ms = t + 300;
    esc.down = false;
    host.schedule(esc);
    rig.wait_ms(500);
    EXPECT_FALSE(o.is_open(rig));
  }
}

}  // namespace
}  // namespace pk::test

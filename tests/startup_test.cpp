#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rig.h"

namespace pk::test {

// The mouse driver and the keys held at start decide how the buttons are
// read and whether the editor's arrow replaces the driver's pointer.
TEST(Startup, DriverKindAndPointerShape) {
  struct Case {
    int buttons;
    bool shift, ctrl;
    int kind;
    bool arrow;
    bool nec_reading;  // whether the reading matches the NEC driver's registers
  } cases[] = {
      {0, false, false, 0, true, true},    // NEC driver: our arrow
      {0, true, false, 0, false, true},    // SHIFT keeps the driver's own pointer
      {0, false, true, 2, false, false},   // CTRL: read as a two-button driver
      {2, false, false, 2, false, false},  // Microsoft-style driver keeps its pointer
      {3, false, false, 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "buttons " << c.buttons << " shift " << c.shift << " ctrl " << c.ctrl);
    RigOptions o;
    o.mouse_buttons = c.buttons;
    o.shift = c.shift;
    o.ctrl = c.ctrl;
    Rig rig(o);
    rig.start();
    EXPECT_EQ(rig.ed().mouse.driver_buttons, c.kind);
    const MouseHardware& m = rig.machine().mouse;
    EXPECT_EQ(m.custom_shape, c.arrow);
    EXPECT_TRUE(m.pointer_shown);
    if (c.arrow) {
      // The arrow's rows, high byte first, then the two tail rows and zeros.
      const uint8_t head[] = {0x80, 0x00, 0xC0, 0x00, 0xE0, 0x00, 0xF0, 0x00};
      for (int i = 0; i < 8; ++i) EXPECT_EQ(m.pointer_shape[i], head[i]) << i;
      EXPECT_EQ(m.pointer_shape[18], 0xFF);
      EXPECT_EQ(m.pointer_shape[19], 0xC0);
      EXPECT_EQ(m.pointer_shape[32], 0x03);
      EXPECT_EQ(m.pointer_shape[35], 0x80);
      for (int i = 36; i < 64; ++i) EXPECT_EQ(m.pointer_shape[i], 0) << i;
    }
    // The reading follows the driver kind: a left click on the end item
    // ends the program when the kind matches the driver; with CTRL over the
    // NEC driver its AX word goes unread and the click is not seen.
    rig.click(kExitCell);
    EXPECT_EQ(rig.exited(), c.nec_reading == (c.buttons == 0));
  }
}

// SHIFT, GRPH and CTRL count only when held as the program starts.
TEST(Startup, KeysAreReadOnceAtStart) {
  RigOptions o;
  o.grph = true;
  Rig rig(o);
  rig.start();
  EXPECT_EQ(rig.ed().startup.grph_held, 0xFF);
  EXPECT_EQ(rig.ed().startup.shift_held, 0);
  rig.key(kKeyShift, 100);
  rig.key(kKeyCtrl, 100);
  rig.click(5, 5);
  EXPECT_EQ(rig.ed().startup.shift_held, 0);
  EXPECT_EQ(rig.ed().startup.ctrl_held, 0);
  EXPECT_EQ(rig.ed().startup.grph_held, 0xFF);
  EXPECT_EQ(rig.ed().mouse.driver_buttons, 2);
}

// The support files sit in the program's directory, drive P:.
TEST(Startup, SupportFilesBesideTheProgram) {
  Rig rig;
  rig.start();
  EXPECT_EQ(rig.ed().startup.info_path, "P:\\plotkit.usr");
  EXPECT_EQ(rig.ed().startup.parts_path, "P:\\plotkit.prt");
  EXPECT_EQ(rig.ed().startup.program_drive, 'P' - 0x40);
}

// The command line walked character by character: /M inverts the use of
// the analog palette, the last word is the file to load unless a switch or
// a space follows it.
TEST(Startup, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    bool palette_available;
    bool loads;
    int palette_flag;
  } cases[] = {
      {{"map.txt"}, true, true, 0},
      {{"/m", "map.txt"}, true, true, 1},
      {{"/M", "map.txt"}, false, true, 0},  // inverted back to in use
      {{"map.txt", "/m"}, true, false, 1},
      {{"map.txt", ""}, true, false, 0},  // a space after the name
      {{"/mmap.txt"}, true, true, 1},     // the switch uses up one character only
      {{"/xmap.txt"}, true, true, 0},     // an unknown switch does nothing else
      {{"other.txt", "map.txt"}, true, true, 0},
      {{"map.txt/"}, true, false, 0},  // a switch with nothing after it
      {{}, false, false, 1},           // no analog palette on this machine
      {{"/m", "/M"}, true, false, 0},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    RigOptions o;
    o.palette_available = c.palette_available;
    Rig rig(o);
    Rig::write_file(rig.data_path("map.txt"), "MAP" + std::string(75, ' ') + "\r\n\x1a");
    Rig::write_file(rig.data_path("other.txt"), "OTHER" + std::string(73, ' ') + "\r\n\x1a");
    rig.start(c.args);
    ASSERT_FALSE(rig.exited());
    EXPECT_EQ(rig.ed().startup.palette_flag, c.palette_flag);
    if (c.loads) {
      EXPECT_EQ(rig.ed().files.current_name, "map.txt");
      EXPECT_EQ(rig.sheet_text(1, 0, 5), "MAP  ");
      EXPECT_EQ(rig.screen_text(2, 0, 5), "MAP  ");
    } else {
      EXPECT_EQ(rig.ed().files.current_name, "");
      EXPECT_EQ(rig.sheet_text(1, 0, 5), "     ");
    }
    // A loaded file is the sheet as last saved: ending asks nothing.
    rig.esc();
    EXPECT_TRUE(rig.exited());
  }
}

}  // namespace pk::test

namespace pk::test {

// A name on the command line that names no file: the load says so, and
// after the click the editor is ready, ESC still ending it.
TEST(Startup, CommandLineNameNotFound) {
  Rig rig;
  rig.start({"missing.txt"});
  ASSERT_FALSE(rig.exited());
  EXPECT_EQ(rig.screen_text(18, 12, 24), "ファイルが存在しません．");
  rig.wait_ms(200);
  rig.click(10, 10, Btn::Left, 300);
  EXPECT_EQ(rig.screen_text(18, 12, 24), std::string(24, ' '));
  EXPECT_EQ(rig.sheet_text(1, 0, 5), "     ");
  rig.esc();
  EXPECT_TRUE(rig.exited());
}

}  // namespace pk::test

namespace pk::test {

// A host argument is one name as a whole: a launcher hands a path with
// spaces in it as one argument, and the last argument still names the map.
TEST(Startup, HostArgumentsAreWholeNames) {
  struct Case {
    std::vector<std::string> args;
    std::string loaded;  // the sheet's first cells, empty: nothing loaded
    int palette_flag;
  } cases[] = {
      {{"My Maps/town.txt"}, "TOWN ", 0},
      {{"/M", "My Maps/town.txt"}, "TOWN ", 1},
      {{"My Maps/town.txt", "/m"}, "", 1},
      {{"map.txt", "My Maps/town.txt"}, "TOWN ", 0},
      {{"My Maps/town.txt", "map.txt"}, "MAP  ", 0},
      {{"map.txt", ""}, "", 0},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    Rig rig;
    Rig::write_file(rig.data_path("map.txt"), "MAP" + std::string(75, ' ') + "\r\n\x1a");
    std::filesystem::create_directory(rig.data_path("My Maps"));
    Rig::write_file(rig.data_path("My Maps/town.txt"), "TOWN" + std::string(74, ' ') + "\r\n\x1a");
    rig.start_with_host_arguments(c.args);
    ASSERT_FALSE(rig.exited());
    EXPECT_EQ(rig.ed().startup.palette_flag, c.palette_flag);
    EXPECT_EQ(rig.screen_text(18, 12, 24), std::string(24, ' '));  // no message
    EXPECT_EQ(rig.sheet_text(1, 0, 5), c.loaded.empty() ? "     " : c.loaded);
    rig.esc();
    EXPECT_TRUE(rig.exited());
  }
}

}  // namespace pk::test

// The window host's arithmetic and tables, without a display: where the
// screen stands in the window, window points as machine pixels, the keys
// and the command that runs the external editor in a terminal emulator.
#include <gtest/gtest.h>

#include "core/screen_layout.h"
#include "hosts/common/window_title.h"
#include "hosts/window/key_map.h"
#include "hosts/window/program_window.h"
#include "hosts/window/screen_fit.h"
#include "platform/sjis.h"

namespace pk::win {
namespace {

// The expected scale is the largest whole factor at which 640x400 fits both ways, and the offsets
// are half of what is left over. For 3840x2160 the width allows 6 but the height only 5, so the
// screen takes 3200x2000 and starts at (320, 80). At 1279x799 one pixel is missing for factor 2,
// so it stays at 1. An area smaller than the screen still gets factor 1, which makes the offsets
// negative: (300 - 640) / 2 = -170, so the middle of the screen stays in view.
TEST(WindowFit, WholeFactorCentredInTheDrawableArea) {
  const struct {
    int w, h, scale, x, y;
  } cases[] = {
      {640, 400, 1, 0, 0},       {1279, 799, 1, 319, 199}, {1280, 800, 2, 0, 0},
      {1920, 1080, 2, 320, 140}, {3840, 2160, 5, 320, 80}, {300, 200, 1, -170, -100},
  };
  for (const auto& c : cases) {
    const ScreenFit f = fit_screen(c.w, c.h);
    EXPECT_EQ(f.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(f.x_px, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(f.y_px, c.y) << c.w << "x" << c.h;
  }
}

// A point is first turned into drawable pixels, then loses the screen's offset and is divided by
// the scale. In the 1400x900 case the scale is 2 and the offset (60, 50), so the point (261, 151)
// lies 201 and 101 pixels into the screen, which rounds down to (100, 50). With high density,
// point 100 is pixel 200, and at scale 2 machine pixel 100. Afterwards x is held to 0..639 and y
// to y_min..y_max, both ends included.
TEST(WindowFit, PointsBecomeMachinePixelsClampedIntoThePointerRange) {
  const struct {
    const char* what;
    int win_w, win_h, width_px, height_px;  // a high-density display has more pixels than points
    int x, y, y_min, y_max;
    int mx, my;
  } cases[] = {
      {"unscaled", 640, 400, 640, 400, 100, 50, 0, 399, 100, 50},
      {"double, centred with borders", 1400, 900, 1400, 900, 60 + 201, 50 + 101, 0, 399, 100, 50},
      {"left of and above the screen", 1400, 900, 1400, 900, 10, 10, 0, 399, 0, 0},
      {"right of and below the screen", 1400, 900, 1400, 900, 1399, 899, 0, 399, 639, 399},
      {"high density: points are two pixels", 640, 400, 1280, 800, 100, 50, 0, 399, 100, 50},
      {"held to the edit window", 640, 400, 640, 400, 100, 390, 32, 271, 100, 271},
      {"held to the edit window from above", 640, 400, 640, 400, 100, 5, 32, 271, 100, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenFit f = fit_screen(c.width_px, c.height_px);
    // -1 lies outside every expected range, so an output left unwritten fails the comparison.
    int mx = -1, my = -1;
    window_to_machine(f, c.x, c.y, c.win_w, c.win_h, c.width_px, c.height_px, c.y_min, c.y_max, &mx,
                      &my);
    EXPECT_EQ(mx, c.mx);
    EXPECT_EQ(my, c.my);
  }
}

// The title names the map by its file name and marks unsaved edits.
TEST(WindowTitle, NamesTheMapAndMarksUnsavedEdits) {
  // A backslash, a slash and a drive's colon each end the part that the title drops. In Shift_JIS
  // the second byte of a character can equal the backslash, so the name has to be split by
  // characters; a search by bytes would cut 表.txt in two.
  const struct {
    std::string name;  // Shift_JIS, as the editor keeps it
    bool unsaved;
    std::string title;
  } cases[] = {
      {"", false, "plotkit"},
      {"", true, "untitled* — plotkit"},
      {"town.txt", false, "town.txt — plotkit"},
      {"town.txt", true, "town.txt* — plotkit"},
      {"\\home\\me\\My Maps\\town.txt", true, "town.txt* — plotkit"},
      {"A:MAP.TXT", false, "MAP.TXT — plotkit"},
      {"maps/" + sjis("表.txt"), false, "表.txt — plotkit"},  // 表's trail byte is 0x5C
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    RecoveryCopy sheet;
    sheet.map_name = c.name;
    sheet.unsaved = c.unsaved;
    EXPECT_EQ(window_title(sheet), c.title);
  }
}

// The first window's factor stops at 4, unlike that of fit_screen: 3840x2100 has room for 5
// (3200x2000) and 7680x4320 for 10, yet both give 4. A display too small for 640x400 still gets 1.
TEST(WindowFit, FirstWindowFitsTheDisplay) {
  EXPECT_EQ(initial_scale(1024, 768), 1);
  EXPECT_EQ(initial_scale(1920, 1050), 2);
  EXPECT_EQ(initial_scale(3840, 2100), 4);
  EXPECT_EQ(initial_scale(7680, 4320), 4);
  EXPECT_EQ(initial_scale(600, 300), 1);
}

// Each key gives both a bit in the machine's key state and the text it types ahead. Backspace and
// Left type the same \x08, so only the key bit tells them apart, while both Enter keys are one key
// to the machine.
TEST(WindowKeys, KeyStateAndTypeAhead) {
  const struct {
    SDL_Scancode sc;
    KeyBit key;
    std::string_view typed;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, kKeyEsc, "\x1b"},    {SDL_SCANCODE_RETURN, kKeyReturn, "\r"},
      {SDL_SCANCODE_KP_ENTER, kKeyReturn, "\r"}, {SDL_SCANCODE_BACKSPACE, {0x1, 6}, "\x08"},
      {SDL_SCANCODE_UP, kKeyUp, "\x0b"},         {SDL_SCANCODE_DOWN, kKeyDown, "\x0a"},
      {SDL_SCANCODE_LEFT, {0x7, 3}, "\x08"},     {SDL_SCANCODE_RIGHT, {0x7, 4}, "\x0c"},
      {SDL_SCANCODE_LSHIFT, kKeyShift, ""},      {SDL_SCANCODE_RSHIFT, kKeyShift, ""},
      {SDL_SCANCODE_LCTRL, kKeyCtrl, ""},        {SDL_SCANCODE_RALT, kKeyGrph, ""},
  };
  for (const auto& c : cases) {
    const auto k = window_key(c.sc);
    // Must stop the test here: the lines below read through the optional, which is undefined when
    // it holds nothing.
    ASSERT_TRUE(k.has_value()) << c.sc;
    EXPECT_EQ(k->key.group, c.key.group) << c.sc;
    EXPECT_EQ(k->key.bit, c.key.bit) << c.sc;
    EXPECT_EQ(k->typed, c.typed) << c.sc;
  }
  // Letters come as text input, not as keys.
  EXPECT_FALSE(window_key(SDL_SCANCODE_A).has_value());
}

// Either Ctrl key counts, and Shift turns Ctrl+Z from undo into redo. Alt held along with Ctrl
// cancels the shortcut.
TEST(WindowKeys, UndoAndRedoWithCtrl) {
  const struct {
    SDL_Keycode key;
    uint16_t mod;
    EditKey want;
  } cases[] = {
      {SDLK_z, KMOD_LCTRL, EditKey::Undo},
      {SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, EditKey::Redo},
      {SDLK_y, KMOD_LCTRL, EditKey::Redo},
      {SDLK_z, KMOD_NONE, EditKey::None},  // a plain z is typed text
      {SDLK_z, KMOD_LCTRL | KMOD_LALT, EditKey::None},
      {SDLK_x, KMOD_LCTRL, EditKey::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(window_edit_key(c.key, c.mod), c.want) << c.key << " " << c.mod;
}

// The modifiers have to match more closely than for undo: Shift added to Ctrl+V stops the paste,
// where Shift added to Ctrl+Z picks another action.
TEST(WindowKeys, CtrlVAndShiftInsertPaste) {
  const struct {
    SDL_Keycode key;
    uint16_t mod;
    bool pastes;
  } cases[] = {
      {SDLK_v, KMOD_LCTRL, true},
      {SDLK_v, KMOD_RCTRL, true},
      {SDLK_INSERT, KMOD_LSHIFT, true},
      {SDLK_v, KMOD_NONE, false},  // a plain v is typed text
      {SDLK_v, KMOD_LCTRL | KMOD_LALT, false},
      {SDLK_v, KMOD_LCTRL | KMOD_LSHIFT, false},
      {SDLK_INSERT, KMOD_NONE, false},
      {SDLK_INSERT, KMOD_LCTRL, false},  // Ctrl+Insert copies elsewhere; nothing here
  };
  for (const auto& c : cases)
    EXPECT_EQ(window_paste_key(c.key, c.mod), c.pastes) << c.key << " " << c.mod;
}

TEST(WindowProgram, EditorRunsInsideATerminalEmulator) {
  // With sh -c the word after the script becomes $0 and the next one $1, so plotkit fills $0 and
  // the path arrives as $1. The space in the path checks that the command stays a list of
  // arguments and is not joined into one string.
  const std::vector<std::string> cmd = {"/bin/sh", "-c", "vi \"$1\"", "plotkit", "/tmp/a b.txt"};
  std::vector<std::string> want = {"x-terminal-emulator", "-e"};
  want.insert(want.end(), cmd.begin(), cmd.end());
  EXPECT_EQ(in_terminal_emulator(cmd, nullptr), want);
  EXPECT_EQ(in_terminal_emulator(cmd, ""), want);
  // Only the program's name changes with the terminal given; -e and the command after it stay the
  // same.
  want[0] = "xterm";
  EXPECT_EQ(in_terminal_emulator(cmd, "xterm"), want);
}

}  // namespace
}  // namespace pk::win

// The window in a real X server: the session of window_session_steps.h
// played with real pointer and key events, each screen compared pixel for
// pixel with the compositor's golden image; ESC at the start and the
// window's close button end the program.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/map_files.h"
#include "e2e/x_session.h"
#include "golden_image.h"
#include "hosts/common/compositor.h"
#include "hosts/common/recovery.h"
#include "rig.h"
#include "temp_folder.h"
#include "window_session_steps.h"

namespace pk::test {
namespace {

using e2e::PlotkitWindow;

void play(const PlotkitWindow& w, const UserAction& a) {
  switch (a.kind) {
    case UserAction::Move:
      w.move(a.x_px, a.y_px);
      break;
    case UserAction::Click:
      w.click(a.x_px, a.y_px);
      break;
    case UserAction::RightClick:
      w.click(a.x_px, a.y_px, 3);
      break;
    case UserAction::Drag:
      w.drag(a.x_px, a.y_px, a.x2_px, a.y2_px);
      break;
    case UserAction::Type:
      w.type(a.text);
      break;
    case UserAction::Close:
      w.request_close();
      break;
  }
}

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::x_tools_available()) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is missing";
    ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  }

  // Polls screenshots until one equals the golden image.
  void expect_screen(PlotkitWindow& w, const std::string& golden) {
    Image want;
    std::string error;
    ASSERT_TRUE(read_png(golden_png_path(golden), &want, &error)) << error;
    expect_image(w, want, golden);
  }

  // Polls screenshots until one equals `want`; `name` names the failure.
  void expect_image(PlotkitWindow& w, const Image& want, const std::string& name) {
    Image got;
    std::string error;
    const std::string shot = (w.dir() / (name + ".png")).string();
    std::string diff = "no screenshot";
    const bool same = e2e::poll_until([&] {
      if (!w.screenshot(shot) || !read_png(shot, &got, &error)) return false;
      diff = image_difference(want, got);
      return diff.empty();
    });
    if (!same) {
      const std::string keep = std::string(::testing::TempDir()) + name + ".window.png";
      write_png(keep, got, &error);
      ADD_FAILURE() << name << ": " << diff << " (the window: " << keep << ")";
    }
  }

  // The start-up screen shows, and ESC before the first click ends the
  // program.
  void start_and_end_with_esc(PlotkitWindow& w) {
    ASSERT_TRUE(w.start()) << "no window appeared";
    w.move(320, 100);
    expect_screen(w, "window_start");
    w.key("Escape");
    EXPECT_EQ(w.wait_exit(), 0);
  }

  // Waits until the window shows something other than `before` and holds
  // it for a few screenshots; that is the new screen.
  Image settle(PlotkitWindow& w, const Image& before) {
    Image last, now;
    std::string error;
    int same = 0;
    const std::string shot = (w.dir() / "settle.png").string();
    e2e::poll_until([&] {
      if (!w.screenshot(shot) || !read_png(shot, &now, &error)) return false;
      if (!image_difference(before, now).empty() && image_difference(last, now).empty()) {
        ++same;
      } else {
        same = 0;
      }
      last = now;
      return same >= 3;
    });
    return last;
  }

  // town.txt (ABC), an editor script that adds a line and a terminal that
  // runs its command (`terminal_script`); plotkit started on the map with
  // that terminal as $TERMINAL, the pointer moved in. The screen it shows.
  Image start_with_editor(PlotkitWindow& w, const std::string& terminal_script) {
    std::ofstream(w.dir() / "town.txt", std::ios::binary) << e2e::map_line("ABC");
    std::ofstream(w.dir() / "ed.sh") << "printf 'EDITED\\r\\n' >> \"$1\"\n";
    std::ofstream(w.dir() / "term.sh") << terminal_script;
    std::filesystem::permissions(w.dir() / "term.sh", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    if (!w.start({"town.txt"}, {{"TERMINAL", (w.dir() / "term.sh").string()}})) {
      ADD_FAILURE() << "no window appeared";
      return {};
    }
    w.move(320, 100);
    return settle(w, Image());
  }

  // A line typed on the sheet (row 5, column 10) through character input;
  // the screen after it.
  Image type_on_sheet(PlotkitWindow& w, Image screen, const std::string& text) {
    w.click(cell_x_px(10), cell_y_px(5));
    screen = settle(w, screen);
    w.type(text + "\r");
    return settle(w, screen);
  }

  void play_session(PlotkitWindow& w, const std::vector<SessionStep>& steps) {
    for (const SessionStep& step : steps) {
      SCOPED_TRACE(step.golden);
      for (const UserAction& a : step.actions) play(w, a);
      expect_screen(w, step.golden);
      if (HasFailure()) return;
    }
  }

  e2e::XServer server;
};

TEST_F(WindowEndToEnd, SessionMatchesTheCompositorGoldenImages) {
  PlotkitWindow w(server);
  ASSERT_TRUE(w.start()) << "no window appeared";
  play_session(w, window_session_steps());
  if (HasFailure()) return;
  // The map was saved: 終　了 ends at once.
  w.click(cell_x_px(74), cell_y_px(22));
  EXPECT_EQ(w.wait_exit(), 0);
  const std::string saved = e2e::read_bytes(w.dir() / "town.txt");
  EXPECT_NE(saved.find("Main St 1"), std::string::npos);
  EXPECT_NE(saved.find("----"), std::string::npos);
}

TEST_F(WindowEndToEnd, EscAtTheStartEndsTheProgram) {
  PlotkitWindow w(server);
  start_and_end_with_esc(w);
}

// The installed program finds its window host under the prefix.
TEST_F(WindowEndToEnd, InstalledProgramOpensItsWindow) {
  PlotkitWindow w(server);
  const auto prefix = w.dir() / "prefix";
  const auto build = std::filesystem::path(e2e::plotkit_binary()).parent_path();
  const std::string out = e2e::run("cmake --install " + e2e::shell_quote(build.string()) +
                                   " --prefix " + e2e::shell_quote(prefix.string()) + " 2>&1");
  ASSERT_TRUE(std::filesystem::exists(prefix / "bin/plotkit")) << out;
  w.use_binary((prefix / "bin/plotkit").string());
  start_and_end_with_esc(w);
}

TEST_F(WindowEndToEnd, CloseButtonEndsAsTheEndItemDoes) {
  PlotkitWindow w(server);
  ASSERT_TRUE(w.start()) << "no window appeared";
  w.move(320, 100);
  expect_screen(w, "window_start");
  w.request_close();
  EXPECT_EQ(w.wait_exit(), 0);
}

TEST_F(WindowEndToEnd, CloseButtonOffersToSaveAnEditedSheet) {
  PlotkitWindow w(server);
  ASSERT_TRUE(w.start()) << "no window appeared";
  play_session(w, window_close_steps());
  if (HasFailure()) return;
  EXPECT_EQ(w.wait_exit(300), -1) << "the save question waits";
  w.click(cell_x_px(40), cell_y_px(10), 3);  // end without saving
  EXPECT_EQ(w.wait_exit(), 0);
}

// The external editor from the window runs inside the terminal emulator
// that $TERMINAL names, and the map is loaded again when it is done.
TEST_F(WindowEndToEnd, ExternalEditorRunsInTheTerminalEmulator) {
  PlotkitWindow w(server);
  // The terminal notes how it was called and runs the command after -e.
  Image screen =
      start_with_editor(w, "printf '%s\\n' \"$@\" > term_args.txt\nshift\nexec \"$@\"\n");
  if (HasFailure()) return;
  w.click(cell_x_px(75), cell_y_px(22), 3);  // 終　了, right: the external editor
  screen = settle(w, screen);
  w.click(cell_x_px(40), cell_y_px(10));  // yes, start it
  screen = settle(w, screen);
  w.type("sh ed.sh\r");
  ASSERT_TRUE(e2e::poll_until([&] { return std::filesystem::exists(w.dir() / "term_args.txt"); }));
  screen = settle(w, screen);
  w.click(cell_x_px(40), cell_y_px(10));  // load it again
  screen = settle(w, screen);
  w.click(cell_x_px(75), cell_y_px(22));  // 終　了: nothing to save, the map is the file
  EXPECT_EQ(w.wait_exit(), 0);
  EXPECT_EQ(e2e::read_bytes(w.dir() / "town.txt"), e2e::map_line("ABC") + "EDITED\r\n");
  EXPECT_EQ(e2e::read_bytes(w.dir() / "term_args.txt"),
            "-e\n/bin/sh\n-c\nsh ed.sh \"$1\"\nplotkit\n./town.txt\n");
}

// The window's close button during each kind of wait: nothing is answered
// yes, the map stays as it was, and the program ends as 終　了 would (with
// the sheet unedited, at once).
TEST_F(WindowEndToEnd, CloseDuringAnyWaitKeepsTheMapAndEnds) {
  struct Wait {
    const char* name;
    std::vector<UserAction> actions;
  };
  using A = UserAction;
  const Wait waits[] = {
      {"全消去's question",
       {{A::Click, cell_x_px(74), cell_y_px(20)}, {A::Click, cell_x_px(12), cell_y_px(18)}}},
      {"the editor question", {{A::RightClick, cell_x_px(75), cell_y_px(22)}}},
      {"the reload question",
       {{A::RightClick, cell_x_px(75), cell_y_px(22)},
        {A::Click, cell_x_px(40), cell_y_px(10)},
        {A::Type, 0, 0, 0, 0, "sh ed.sh\r"}}},
      {"a line input", {{A::Click, cell_x_px(10), cell_y_px(5)}, {A::Type, 0, 0, 0, 0, "xyz"}}},
      {"help", {{A::Click, cell_x_px(8), cell_y_px(0)}}},
      {"the filer", {{A::Click, cell_x_px(58), cell_y_px(22)}, {A::Type, 0, 0, 0, 0, "*.txt\r"}}},
  };
  for (const Wait& wait : waits) {
    SCOPED_TRACE(wait.name);
    PlotkitWindow w(server);
    Image screen = start_with_editor(w, "shift\nexec \"$@\"\n");
    if (HasFailure()) return;
    for (const UserAction& a : wait.actions) {
      play(w, a);
      screen = settle(w, screen);
    }
    const std::string map_before = e2e::read_bytes(w.dir() / "town.txt");
    w.request_close();
    EXPECT_EQ(w.wait_exit(), 0);
    EXPECT_EQ(e2e::read_bytes(w.dir() / "town.txt"), map_before);
    if (HasFailure()) return;
  }
}

// The save question itself is not answered by the close button: it waits
// for the user's click.
TEST_F(WindowEndToEnd, CloseDuringTheSaveQuestionWaitsForTheAnswer) {
  PlotkitWindow w(server);
  std::ofstream(w.dir() / "town.txt", std::ios::binary) << e2e::map_line("ABC");
  ASSERT_TRUE(w.start({"town.txt"}));
  Image screen;
  w.move(320, 100);
  screen = settle(w, screen);
  screen = type_on_sheet(w, screen, "new");
  w.request_close();  // the save question
  screen = settle(w, screen);
  w.request_close();
  EXPECT_EQ(w.wait_exit(500), -1) << "the save question waits";
  w.click(cell_x_px(40), cell_y_px(10), 3);  // no
  EXPECT_EQ(w.wait_exit(), 0);
  EXPECT_EQ(e2e::read_bytes(w.dir() / "town.txt"), e2e::map_line("ABC"));
}

// A launcher hands a path with spaces as one argument; the title names the
// map and marks it once it is edited.
TEST_F(WindowEndToEnd, APathWithSpacesOpensAndTheTitleMarksAnEdit) {
  PlotkitWindow w(server);
  std::filesystem::create_directories(w.dir() / "My Maps");
  std::ofstream(w.dir() / "My Maps/town.txt", std::ios::binary) << e2e::map_line("ABC");
  ASSERT_TRUE(w.start({(w.dir() / "My Maps/town.txt").string()}));
  EXPECT_TRUE(e2e::poll_until([&] { return w.title() == "town.txt — plotkit"; })) << w.title();
  Image screen;
  w.move(320, 100);
  screen = settle(w, screen);
  screen = type_on_sheet(w, screen, "new");
  EXPECT_TRUE(e2e::poll_until([&] { return w.title() == "town.txt* — plotkit"; })) << w.title();
  w.request_close();
  screen = settle(w, screen);
  w.click(cell_x_px(40), cell_y_px(10), 3);  // no
  EXPECT_EQ(w.wait_exit(), 0);
}

// Tools that read only the legacy WM_NAME see the title's characters, not
// its UTF-8 bytes taken for Latin-1: STRING where the title holds in it,
// compound text for a Japanese name.
TEST_F(WindowEndToEnd, TheLegacyWindowNameReadsRightInToolsWithoutUtf8) {
  struct Case {
    const char* map;
    const char* locale;
    const char* wm_name;
  };
  const Case cases[] = {
      {"town.txt", "C", "WM_NAME(STRING) = \"town.txt - plotkit\""},
      {"地図.txt", "C.UTF-8", "WM_NAME(COMPOUND_TEXT) = \"地図.txt - plotkit\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    PlotkitWindow w(server);
    std::ofstream(w.dir() / c.map, std::ios::binary) << e2e::map_line("ABC");
    ASSERT_TRUE(w.start({c.map}));
    EXPECT_TRUE(e2e::poll_until([&] { return w.legacy_name(c.locale) == c.wm_name; }))
        << w.legacy_name(c.locale);
    EXPECT_EQ(w.title(), std::string(c.map) + " — plotkit");
    w.request_close();
    EXPECT_EQ(w.wait_exit(), 0);
  }
}

// Ctrl+V with a text past what a paste takes: the editor says so, whether
// X hands the text over at once (300 KB) or in pieces (1 MB), which SDL
// reads as no text at all.
TEST_F(WindowEndToEnd, APasteTooLargeIsRefusedAsSuchWhateverItsSize) {
  if (!e2e::have_program("xclip")) GTEST_SKIP() << "xclip is missing";
  Rig rig;
  rig.start();
  rig.move_px(320, 100);
  rig.paste(std::string(300 * 1024, 'x'));
  Compositor compositor;
  compositor.compose(rig.machine(), true);
  for (const size_t size_bytes : {size_t{300} * 1024, size_t{1024} * 1024}) {
    SCOPED_TRACE(size_bytes);
    PlotkitWindow w(server);
    ASSERT_TRUE(w.start());
    w.move(320, 100);
    settle(w, Image());
    const auto text = w.dir() / "large.txt";
    std::ofstream(text, std::ios::binary) << std::string(size_bytes, 'x');
    server.x("xclip -selection clipboard -i " + e2e::shell_quote(text.string()) + " >/dev/null");
    w.key("ctrl+v");
    expect_image(w, compositor.image(), "refused_" + std::to_string(size_bytes));
  }
}

// `screen` as a window of `width_px` x `height_px` shows it: each pixel a
// square of the largest whole factor, centred, with black bars around.
Image in_window(const Image& screen, int width_px, int height_px) {
  const int scale = std::min(width_px / screen.width_px, height_px / screen.height_px);
  const int x0 = (width_px - screen.width_px * scale) / 2;
  const int y0 = (height_px - screen.height_px * scale) / 2;
  Image out;
  out.width_px = width_px;
  out.height_px = height_px;
  out.pixels.assign(static_cast<size_t>(width_px) * height_px, 0);
  for (int y = 0; y < screen.height_px * scale; ++y)
    for (int x = 0; x < screen.width_px * scale; ++x)
      out.pixels[static_cast<size_t>(y0 + y) * width_px + x0 + x] =
          screen.pixels[static_cast<size_t>(y / scale) * screen.width_px + x / scale];
  return out;
}

// The window draws only the cells that change: the line input's cursor
// going and coming, the typed line and the pointer, after a resize to
// twice the size with bars. Each of those screens equals the whole screen
// composed afresh, scaled.
TEST_F(WindowEndToEnd, ABlinkAndTypedTextDrawAsTheWholeScreenWouldAtAnyScale) {
  // Room for the window at twice the size: a screenshot needs the window
  // on the screen.
  e2e::XServer large("1600x1000x24");
  ASSERT_TRUE(large.ok());
  PlotkitWindow w(large);
  ASSERT_TRUE(w.start()) << "no window appeared";
  // What the screen holds with the cursor shown and hidden, from the rig.
  Rig rig;
  rig.start();
  rig.move_px(320, 100);
  rig.click_px(cell_x_px(4), cell_y_px(3));
  Compositor compositor;
  compositor.compose(rig.machine(), true);
  const Image cursor_shown = compositor.image();
  compositor.compose(rig.machine(), false);
  const Image cursor_hidden = compositor.image();
  rig.type("Main St 1\r");
  rig.move_px(320, 100);
  compositor.compose(rig.machine(), true);
  const Image typed = compositor.image();

  // Twice the size with bars of 10 and 15 pixels; positions below are
  // the window's pixels.
  const int width_px = 1300, height_px = 830;
  const auto at = [](int x_px, int y_px) { return std::pair{10 + 2 * x_px, 15 + 2 * y_px}; };
  w.resize(width_px, height_px);
  const auto [px, py] = at(320, 100);
  w.move(px, py);
  Image start;
  std::string error;
  ASSERT_TRUE(read_png(golden_png_path("window_start"), &start, &error)) << error;
  expect_image(w, in_window(start, width_px, height_px), "resized_start");
  const auto [cx, cy] = at(cell_x_px(4), cell_y_px(3));
  w.click(cx, cy);
  expect_image(w, in_window(cursor_shown, width_px, height_px), "cursor_shown");
  expect_image(w, in_window(cursor_hidden, width_px, height_px), "cursor_hidden");
  expect_image(w, in_window(cursor_shown, width_px, height_px), "cursor_shown_again");
  w.type("Main St 1\r");
  w.move(px, py);
  expect_image(w, in_window(typed, width_px, height_px), "typed");
}

// The wheel scrolls the sheet a line a notch; Ctrl+wheel makes the window
// a whole factor smaller or larger, from once the screen's size down to
// the largest that the display holds.
TEST_F(WindowEndToEnd, TheWheelScrollsTheSheetAndCtrlWheelStepsTheScale) {
  e2e::XServer large("1600x1000x24");  // room for twice the screen, not three times
  ASSERT_TRUE(large.ok());
  PlotkitWindow w(large);
  std::string map;
  for (int line = 1; line <= 30; ++line) map += e2e::map_line("line " + std::to_string(line));
  std::ofstream(w.dir() / "lines.txt", std::ios::binary) << map;
  ASSERT_TRUE(w.start({"lines.txt"})) << "no window appeared";
  const auto size_becomes = [&](int width_px, int height_px) {
    return e2e::poll_until([&] { return w.size() == std::pair{width_px, height_px}; }, 5000);
  };
  ASSERT_TRUE(size_becomes(1280, 800)) << w.size().first << "x" << w.size().second;
  struct Step {
    const char* buttons;
    int width_px, height_px;
  };
  for (const Step& s : {Step{"5", 640, 400}, Step{"5", 640, 400}, Step{"4", 1280, 800},
                        Step{"4", 1280, 800}, Step{"5", 640, 400}}) {
    w.xdotool(std::string("mousemove ") + w.at(100, 100) + " keydown ctrl click " + s.buttons +
              " keyup ctrl");
    EXPECT_TRUE(size_becomes(s.width_px, s.height_px))
        << "Ctrl+button " << s.buttons << ": " << w.size().first << "x" << w.size().second;
  }

  Rig rig;
  Rig::write_file(rig.data_path("lines.txt"), map);
  rig.start({"lines.txt"});
  rig.move_px(320, 100);
  rig.wheel(3);
  rig.wheel(-1);
  ASSERT_EQ(rig.screen_text(2, 0, 6), "line 3");
  Compositor compositor;
  compositor.compose(rig.machine(), true);
  w.move(320, 100);
  w.xdotool("click --repeat 3 --delay 120 5 click 4");
  expect_image(w, compositor.image(), "wheel");
}

// Another program's window over part of the screen, then gone: what it
// covered is drawn again, though nothing in the machine changed.
TEST_F(WindowEndToEnd, WhatAnotherWindowCoveredIsDrawnAgain) {
  if (!e2e::have_program("xterm")) GTEST_SKIP() << "xterm is missing";
  PlotkitWindow w(server);
  ASSERT_TRUE(w.start()) << "no window appeared";
  w.move(320, 100);
  expect_screen(w, "window_start");
  // Without a window manager the window stands centred, the xterm where
  // it is told: over the middle of the screen.
  const pid_t xterm = e2e::spawn({"xterm", "-geometry", "60x15+300+300", "-e", "sleep", "60"},
                                 {{"DISPLAY", server.display()}}, "");
  ASSERT_TRUE(e2e::poll_until([&] {
    return !server.x("xdotool search --onlyvisible --pid " + std::to_string(xterm)).empty();
  })) << "no xterm appeared";
  ::kill(xterm, SIGTERM);
  ::waitpid(xterm, nullptr, 0);
  expect_screen(w, "window_start");
  w.request_close();
  EXPECT_EQ(w.wait_exit(), 0);
}

// A start from the desktop that finds a copy of unsaved edits from an
// earlier run: the box stands over the window's screen, as in every host,
// and the editor waits for it; Return closes it and the editor goes on.
// The line is said again on standard error at the end.
TEST_F(WindowEndToEnd, AKeptCopyIsNoticedInABoxThatReturnCloses) {
  PlotkitWindow w(server);
  const auto copy = w.dir() / "home/recovery/town-20261220-201500-4242.txt";
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::permissions(copy.parent_path(), std::filesystem::perms::owner_all);
  std::ofstream(copy, std::ios::binary) << e2e::map_line("kept");
  w.keep_output_in(w.dir() / "output.txt");
  w.keep_errors_in(w.dir() / "errors.txt");
  RigOptions options;
  options.start_notice = recovery_start_notice((w.dir() / "home").string());
  Rig rig(options);
  rig.start();
  Compositor compositor;
  compositor.compose(rig.machine(), true);
  const Image boxed = compositor.image();
  // The pointer crosses the box; the line number under it is the editor's
  // to change, and the editor waits.
  rig.move_px(320, 100);
  compositor.compose(rig.machine(), true);
  const Image pointer_over_box = compositor.image();

  server.x("xdotool mousemove 0 0");  // off the window until the box stands
  ASSERT_TRUE(w.start()) << "no window appeared";
  expect_image(w, boxed, "notice_box");
  w.move(320, 100);
  expect_image(w, pointer_over_box, "pointer_over_box");
  EXPECT_EQ(w.wait_exit(300), -1) << "the editor waits for the box";
  w.key("Return");
  // The screen comes back whole where the box stood, and takes the user's hand.
  expect_screen(w, "window_start");
  w.request_close();
  EXPECT_EQ(w.wait_exit(), 0);
  EXPECT_NE(e2e::read_bytes(w.dir() / "errors.txt")
                .find("plotkit: unsaved edits of an earlier run are kept in " + copy.string()),
            std::string::npos)
      << e2e::read_bytes(w.dir() / "errors.txt");
  EXPECT_TRUE(std::filesystem::exists(copy)) << "the copy is the user's to open";
}

// The display lost while that box stands: the program says so once, keeps
// what it can and ends.
TEST_F(WindowEndToEnd, ADisplayLostWhileTheStartsBoxStandsIsSaidOnce) {
  PlotkitWindow w(server);
  const auto copy = w.dir() / "home/recovery/town-20261220-201500-4242.txt";
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::permissions(copy.parent_path(), std::filesystem::perms::owner_all);
  std::ofstream(copy, std::ios::binary) << e2e::map_line("kept");
  w.keep_errors_in(w.dir() / "errors.txt");
  ASSERT_TRUE(w.start()) << "no window appeared";
  Image screen;
  w.move(320, 100);
  settle(w, screen);
  server.end();
  EXPECT_EQ(w.wait_exit(), 1);
  const std::string errors = e2e::read_bytes(w.dir() / "errors.txt");
  const size_t said = errors.find("was lost");
  ASSERT_NE(said, std::string::npos) << errors;
  EXPECT_EQ(errors.find("was lost", said + 1), std::string::npos) << errors;
}

// The X server going away under an edited sheet: the recovery copy holds
// the edit, and the program says why it ended.
TEST_F(WindowEndToEnd, ALostDisplayKeepsTheEditsInTheRecoveryCopy) {
  PlotkitWindow w(server);
  ASSERT_TRUE(w.start());
  Image screen;
  w.move(320, 100);
  screen = settle(w, screen);
  screen = type_on_sheet(w, screen, "kept");
  server.end();
  EXPECT_EQ(w.wait_exit(), 1);
  std::string copy;
  for (const auto& e : std::filesystem::directory_iterator(w.dir() / "home/recovery"))
    copy = e2e::read_bytes(e.path());
  EXPECT_NE(copy.find("kept"), std::string::npos) << copy;
}

}  // namespace
}  // namespace pk::test

// Last, so that Xlib's macros meet no other header.
#include <X11/Xlib.h>

namespace pk::e2e {

void send_close_request(const std::string& display, unsigned long window) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &ev);
  XFlush(d);
  XCloseDisplay(d);
}

}  // namespace pk::e2e

namespace pk::test {
namespace {

// DISPLAY set and no server answering there: the message says so, and no
// line of the Wayland probe comes before it.
TEST(WindowStart, ADisplayThatDoesNotAnswerIsSaidToBeUnreachable) {
  const std::string bin = e2e::plotkit_binary();
  if (::access(bin.c_str(), X_OK) != 0) GTEST_SKIP() << "no plotkit binary at " << bin;
  const TempFolder home_folder("dead-display");
  const std::string home = home_folder.path();
  const std::string out = e2e::run(
      "env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER "
      "DISPLAY=:9999 ASAN_OPTIONS=detect_leaks=0 PLOTKIT_HOME=" +
      e2e::shell_quote(home) + " " + e2e::shell_quote(bin) +
      " --window </dev/null 2>&1; echo \"EXIT=$?\"");
  EXPECT_EQ(out.rfind("plotkit: cannot open a window: the display :9999 could not be opened", 0),
            0u)
      << out;
  EXPECT_EQ(out.find("XDG_RUNTIME_DIR"), std::string::npos) << out;
  EXPECT_NE(out.find("EXIT=1"), std::string::npos) << out;
}

// A window that cannot open says why in plotkit's own words, in one line
// with nothing of SDL's or of the Wayland library's before it: no display
// at all, a Wayland display without the folder of its socket, an X display
// of a depth the window cannot draw in.
TEST(WindowStart, AWindowThatCannotOpenSaysWhyInOneLine) {
  const std::string bin = e2e::plotkit_binary();
  if (::access(bin.c_str(), X_OK) != 0) GTEST_SKIP() << "no plotkit binary at " << bin;
  if (!e2e::have_program("Xvfb")) GTEST_SKIP() << "Xvfb is missing";
  e2e::XServer eight("1024x768x8"), thirty("1024x768x30");
  ASSERT_TRUE(eight.ok() && thirty.ok()) << "Xvfb did not start";
  struct Case {
    std::string env;
    std::string said;
  };
  const Case cases[] = {
      {"-u DISPLAY -u WAYLAND_DISPLAY",
       "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)"},
      {"-u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0",
       "cannot open a window: the display wayland-0 could not be opened (XDG_RUNTIME_DIR, "
       "where its socket is, is not set)"},
      {"-u WAYLAND_DISPLAY DISPLAY=" + eight.display(),
       "cannot open a window: the display " + eight.display() +
           " has a depth of 8 bits, which is not supported (16, 24 or 32 bits are)"},
      {"-u WAYLAND_DISPLAY DISPLAY=" + thirty.display(),
       "cannot open a window: the display " + thirty.display() +
           " has a depth of 30 bits, which is not supported (16, 24 or 32 bits are)"},
  };
  const std::string home = ::testing::TempDir() + "plotkit-no-window";
  for (const Case& c : cases) {
    const std::string out =
        e2e::run("env -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR " + c.env +
                 " ASAN_OPTIONS=detect_leaks=0 PLOTKIT_HOME=" + e2e::shell_quote(home) + " " +
                 e2e::shell_quote(bin) + " --window </dev/null 2>&1; echo \"EXIT=$?\"");
    EXPECT_EQ(out, "plotkit: " + c.said + "\nEXIT=1\n") << c.env;
  }
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace pk::test

// One session as a user plays it with the mouse and the keys, step by step,
// each step ending on a screen with a golden image. The headless rig plays
// it to make (and check) the golden images; the window's end-to-end test
// plays it through a real X server and compares screenshots with them.
#pragma once

#include <string>
#include <vector>

namespace pk::test {

struct UserAction {
  // Close: the window's close button, a request to end the program.
  enum Kind { Move, Click, RightClick, Drag, Type, Close } kind;
  int x_px = 0, y_px = 0;    // machine pixels
  int x2_px = 0, y2_px = 0;  // Drag: where it is let go
  std::string text;          // Type: UTF-8, "\r" is Return
};

struct SessionStep {
  const char* golden;  // tests/data/golden/<golden>.png
  std::vector<UserAction> actions;
};

// The centre of a cell, as a user aims at it.
constexpr int cell_x_px(int col) { return col * 8 + 4; }
constexpr int cell_y_px(int row) { return row * 16 + 8; }

inline std::vector<SessionStep> window_session_steps() {
  using A = UserAction;
  // A step ends where the editor shows something new, so the next one
  // starts only once it is there, as a person waits for the screen.
  return {
      {"window_start", {{A::Move, 320, 100}}},
      // 大きな道 opens the direction box; 横 is taken in it.
      {"window_road_box", {{A::Click, cell_x_px(15), cell_y_px(20)}}},
      {"window_road_chosen", {{A::Click, cell_x_px(16), cell_y_px(18)}}},
      // A drag in the map puts the road down where it is let go; the right
      // button ends the tool.
      {"window_road_stamped",
       {{A::Drag, cell_x_px(20), cell_y_px(6), cell_x_px(30), cell_y_px(8)},
        {A::RightClick, cell_x_px(40), cell_y_px(12)}}},
      // A click in the map with no tool running types a line there.
      {"window_text_prompt", {{A::Click, cell_x_px(4), cell_y_px(3)}}},
      {"window_text_typed", {{A::Type, 0, 0, 0, 0, "Main St 1\r"}}},
      // The ↓ arrow scrolls the window down a line.
      {"window_scrolled", {{A::Click, cell_x_px(0), cell_y_px(18)}}},
      // セーブ asks for a name, saves and says so until a click.
      {"window_save_prompt", {{A::Click, cell_x_px(66), cell_y_px(22)}}},
      {"window_save_done", {{A::Type, 0, 0, 0, 0, "town.txt\r"}}},
      {"window_saved", {{A::Click, cell_x_px(40), cell_y_px(10)}}},
  };
}

// The close button with an edited sheet: the save question, as 終　了 asks it.
inline std::vector<SessionStep> window_close_steps() {
  using A = UserAction;
  return {
      {"window_start", {{A::Move, 320, 100}}},
      {"window_close_prompt", {{A::Click, cell_x_px(4), cell_y_px(3)}}},
      {"window_close_edited", {{A::Type, 0, 0, 0, 0, "Main St 1\r"}, {A::Move, 320, 100}}},
      {"window_close_asks", {{A::Close}}},
  };
}

}  // namespace pk::test

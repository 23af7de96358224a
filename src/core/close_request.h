// The desktop's request to end the program (the window's close button), as
// the editor takes it. At a wait on the sheet (the main loop or a drawing
// tool) it ends the tool and runs the exit, which offers to save an edited
// sheet. A question, a prompt, the help viewer, the filer or a panel first
// ends as a right click, ESC or Return alone would end it, never as a yes,
// and the wait it returns to takes the request.
#pragma once

namespace pk {

struct Editor;

// Whether a close request waits to be taken. While the exit runs, a close
// asks for what already happens: it is dropped, and the answer is false.
bool close_requested(Editor& ed);

// Called by poll_mouse once the buttons are read: at a wait on the sheet
// with both buttons up, at this poll and the one before (`held_before`
// false), takes the request and runs the exit.
void take_close_request(Editor& ed, bool held_before);

// Marks the exit sequence for as long as it lives.
class ExitingScope {
 public:
  explicit ExitingScope(Editor& ed);
  ~ExitingScope();
  ExitingScope(const ExitingScope&) = delete;
  ExitingScope& operator=(const ExitingScope&) = delete;

 private:
  Editor& ed_;
};

}  // namespace pk

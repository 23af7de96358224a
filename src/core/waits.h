// The waits every tool uses. A wait for an answer first lets go of the
// click that opened it: a person's click lasts longer than a pause, and a
// question must not be answered by the click that asked it.
#pragma once

namespace pk {

struct Editor;

enum class Answer { Left, Right };

// Whether the editor waits for a click on the sheet itself: both buttons
// up, no question or message waiting for its answer, and the main loop or
// a drawing tool waiting (not the help viewer, the lock selection, the
// layout view or a dialogue, which show something else over the window).
bool waits_on_the_sheet(const Editor& ed);

// poll_mouse until both buttons are up.
void wait_release(Editor& ed);
// Waits until both buttons are up, then repeats pause_long and poll_mouse
// until a button is pressed; the right button wins when both are down. A
// close request answers Right: every question's right button declines.
Answer wait_answer(Editor& ed);
// wait_answer, then wait_release: a message acknowledged by a click.
Answer wait_click(Editor& ed);

}  // namespace pk

// What the start has to say (copies of unsaved edits kept by an earlier
// run, a recovery folder that cannot be written) shown inside the editor's
// screen in every host: a box over the sheet once the editor first waits
// for the user, which Return or a click closes before the editor goes on.
// The shell hears the same lines again once the host gives it back.
#pragma once

#include <string>
#include <vector>

#include "hosts/common/idle_watch.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace pk {

// The box's text area: columns 3 to 76, and no more rows than leave the
// box's frame and its closing line on the screen.
inline constexpr int kNoticeTextCells = 74;
inline constexpr int kNoticeTextRows = kScreenRows - 4;

// The rows of text the box shows for `notice` (the start's lines): a
// paragraph a line, without the program's prefix and as a sentence of its
// own, broken at spaces into rows of at most kNoticeTextCells cells (a
// longer word, a path, after a '/' that fits, else where it would pass
// the width). A break stands for one space, so a run of spaces in a path
// is kept. What passes kNoticeTextRows ends in a row that says so.
std::vector<std::string> notice_box_text(const std::vector<std::string>& notice);

// Stands in front of the host attached to `m` until destroyed, and shows
// `notice` in a box at the first wait for the user.
class StartNoticeBox : public Host {
 public:
  StartNoticeBox(Machine& m, std::vector<std::string> notice);
  ~StartNoticeBox() override;
  StartNoticeBox(const StartNoticeBox&) = delete;
  StartNoticeBox& operator=(const StartNoticeBox&) = delete;

  void pump(Machine& m, bool wants_input) override;
  void present(Machine& m) override;
  void wait(Machine& m, int ms) override;

 private:
  // Draws the box, passes time until it is answered, and puts back what
  // it covered.
  void stand(Machine& m);
  // Takes what arrived while the box stands; true once it is answered.
  bool answered(Machine& m);

  Machine& machine_;
  Host* inner_;
  std::vector<std::string> notice_;
  IdleWatch watch_;
  bool shown_ = false;
  bool pressed_[2] = {false, false};  // a press made while the box stood
  bool close_request_ = false;
};

}  // namespace pk

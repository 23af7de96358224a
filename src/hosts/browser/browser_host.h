// The browser host: the machine's screen on the page's canvas, with the
// page's pointer, keys and text input (an input method included). The
// editor's waits give the browser its turn; where the editor waits for a
// person the page sleeps until an event comes, so an idle page does no work.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/common/compositor.h"
#include "hosts/common/idle_watch.h"
#include "platform/host.h"

namespace pk {

class Machine;

namespace web {

struct PageEvent;

// Thrown out of the editor when the user opens a map from the computer
// (the map, now in the drive, is loaded by a new start, as a map named on
// the command line is) or from a link (a new start puts it on the sheet,
// unnamed and not saved). An edited sheet has been given up by then.
struct OpenMap {
  std::string dos_name;    // the name in the drive, Shift_JIS; empty for a link
  std::string link_bytes;  // the map file from a link
};

// What the page's program does for the host with the editor it runs.
struct PageHooks {
  // Keeps a copy of unsaved edits when the page is hidden or closed.
  std::function<void()> on_hidden;
  // The whole sheet in the editor's look, as --render draws it.
  std::function<Image()> picture;
  // Puts a map file from a link on the sheet of a new start, unnamed.
  std::function<void(const std::string&)> put_link_map;
};

class BrowserHost : public Host {
 public:
  // `drive_dir` is where the drive is mounted; `link_map` a map file from
  // a link for the sheet of this start (empty: none).
  BrowserHost(std::string drive_dir, PageHooks hooks, std::string link_map = {});

  void pump(Machine& m, bool wants_input) override;
  void present(Machine& m) override;
  void wait(Machine& m, int ms) override;

  // Frames drawn so far (the page's tests and figures read it).
  uint64_t frames() const { return frames_; }

 private:
  void handle(Machine& m, const PageEvent& e);
  void draw(Machine& m);
  bool idle(const Machine& m) const;
  void download(Machine& m);
  void download_picture(Machine& m);
  bool ask_discard(Machine& m);

  std::string drive_dir_;
  PageHooks hooks_;
  std::string link_map_;
  Compositor compositor_;
  std::vector<uint8_t> rgba_;
  double start_ms_;
  bool left_ = false, right_ = false;  // buttons as the page saw them
  IdleWatch idle_;
  bool got_input_ = false;
  uint64_t recovery_seen_ = 0;
  uint64_t clipboard_seen_ = 0;
  bool unsaved_shown_ = false;
  bool typing_ = false;
  std::string title_;  // the editor's text cursor shows: it reads a line
  uint64_t frames_ = 0;
};

// The DOS name of a kept recovery copy the page asks to open, empty when
// `path` is not one ("recovery/NAME.txt" inside the drive).
std::string kept_copy_name(const std::string& path);

// Writes `bytes` into the drive under `name` (a plain file name, UTF-8)
// through the safe writer, never over a different file of that name: a
// name that is taken gets "-2", "-3" ... before its extension. Returns the
// DOS name of the file, empty (with a reason in *error) on failure.
std::string copy_into_drive(Machine& m, const std::string& name, const std::string& bytes,
                            std::string* error);

}  // namespace web
}  // namespace pk

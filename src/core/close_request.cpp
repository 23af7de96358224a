#include "core/close_request.h"

#include "core/editor.h"
#include "core/startup.h"
#include "core/waits.h"

namespace pk {

bool close_requested(Editor& ed) {
  if (!ed.pc.close_requested()) return false;
  if (ed.dispatch.exiting) {
    ed.pc.take_close_request();
    return false;
  }
  return true;
}

void take_close_request(Editor& ed, bool held_before) {
  // The poll that sees a button come up is the tool's: the release of a
  // drag puts its piece down first.
  if (held_before || !waits_on_the_sheet(ed) || !close_requested(ed)) return;
  exit_sequence(ed);
}

ExitingScope::ExitingScope(Editor& ed) : ed_(ed) {
  ed_.pc.take_close_request();
  ed_.dispatch.exiting = 1;
}

ExitingScope::~ExitingScope() { ed_.dispatch.exiting = 0; }

}  // namespace pk

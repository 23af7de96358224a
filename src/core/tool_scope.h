// What every menu tool does on the way in and out, as one object: on the
// way in MenuItem is cleared, ToolActive set and the tool's menu label
// shown in reverse; on the way out the label is normal again and ToolActive
// cleared. An exception passing through (the exit abandoned, the program's
// end) leaves both as they stand, as a tool abandoned by the exit does.
#pragma once

#include <exception>

#include "core/editor.h"
#include "core/screen_frame.h"

namespace pk {

class ToolScope {
 public:
  // `label` is the entry whose label stands reversed; None for a tool that
  // shows its label itself.
  ToolScope(Editor& ed, MenuItem label)
      : ed_(ed), label_(label), exceptions_(std::uncaught_exceptions()) {
    ed_.dispatch.menu_item = MenuItem::None;
    ed_.dispatch.tool_active = 1;
    if (label_ != MenuItem::None) show_menu_label(ed_, label_, true);
  }
  ~ToolScope() {
    if (std::uncaught_exceptions() != exceptions_) return;
    if (label_ != MenuItem::None) show_menu_label(ed_, label_, false);
    ed_.dispatch.tool_active = 0;
  }
  ToolScope(const ToolScope&) = delete;
  ToolScope& operator=(const ToolScope&) = delete;

 private:
  Editor& ed_;
  MenuItem label_;
  int exceptions_;
};

}  // namespace pk

#include "core/editor.h"
#include "files/file_state.h"

namespace pk {

// Map files are not built yet.
void save_text_file(Editor& ed) {
  ed.dispatch.menu_item = 0;
  ed.files.save_cancelled = 0;
}
void load_text_file(Editor& ed, LoadSource) { ed.dispatch.menu_item = 0; }
void enter_data_directory(Editor&) {}

}  // namespace pk

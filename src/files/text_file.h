// Map files in text form: the save, the load and the data directory in
// front of the names typed for them.
#pragma once

#include "files/file_state.h"

namespace pk {

struct Editor;

// セーブ: offers the known name or asks for one, then writes the map file.
void save_text_file(Editor& ed);
// ロード: asks before discarding edits, then reads the named map file.
void load_text_file(Editor& ed, LoadSource source);
// The right click on ロード or セーブ: asks for the data directory.
void enter_data_directory(Editor& ed);

}  // namespace pk

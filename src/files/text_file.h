// Map files in text form: the save, the load and the data directory in
// front of the names typed for them.
#pragma once

namespace pk {

struct Editor;

// Where the name of a load comes from.
//   Ask:         ロード asks for a name and puts the data directory in front.
//   CommandLine: start-up has put the command-line name in current_name; the
//                load puts the data directory in front, asks nothing and
//                shows no closing message.
// A name that says where it is (a drive, or a leading '\' or '/') gets no
// data directory in front of it.
//   Reload:      the reload after the external editor opens current_name
//                unchanged, asks nothing and shows no closing message.
enum class LoadSource { Ask, CommandLine, Reload };

// セーブ: offers the known name or asks for one, then writes the map file.
void save_text_file(Editor& ed);
// ロード: asks before discarding edits, then reads the named map file.
void load_text_file(Editor& ed, LoadSource source);
// The right click on ロード or セーブ: asks for the data directory.
void enter_data_directory(Editor& ed);

}  // namespace pk

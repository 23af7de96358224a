// The map file in hand: its name, whether it is known, the data directory
// and the outcome flags of the file operations.
#pragma once

#include <cstdint>
#include <string>

namespace pk {

enum class LoadSource { Menu, CommandLine, Editor };

struct FileState {
  std::string current_name;  // CurrentFileName
  uint8_t name_known = 0;    // FileNameKnown
  uint8_t save_cancelled = 0;  // SaveCancelled, 0 or 0xFF
  int disk_error = 0;          // DiskError
};

struct Editor;

void save_text_file(Editor& ed);
void load_text_file(Editor& ed, LoadSource source);
void enter_data_directory(Editor& ed);
void launch_editor(Editor& ed);

}  // namespace pk

// The info file "plotkit.usr" beside the program: the 98 bytes of the
// SettingsBlock, no header. Read once at start, written once at the exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/settings.h"

namespace pk {

struct Editor;
class DosFiles;

// Lays the file's bytes over the block: a short file replaces only its
// leading bytes, bytes past 98 are ignored. Values the editor could not use
// safely are then brought into range (see clamp_settings).
void apply_info_bytes(SettingsBlock& block, const uint8_t* data, size_t size_bytes);
// Lengths longer than their fields are cut to the field, levels are taken
// modulo 16. The ruled-line word is kept as it is: the machine draws nothing
// through a segment that is not one of the three planes.
void clamp_settings(SettingsBlock& block);

// Reads the info file `dos_path` over `block`: at most its first 98 bytes,
// from a plain file only (a FIFO, a device or a directory of that name is
// not opened, so nothing waits or reads without end). A file that cannot be
// opened or read leaves the block as it is, and nothing is reported.
void read_settings_file(DosFiles& dos, std::string_view dos_path, SettingsBlock& block);
// read_settings_file of the program directory's info file into ed.settings.
void read_info_file(Editor& ed);
// Writes ed.settings when it differs from the defaults. When the file
// cannot be written the user chooses between another try (left) and
// ending without the settings (right).
void write_info_file(Editor& ed);
// Writes ed.settings as write_info_file does, but asks nothing and leaves
// the editor's disk error alone: for a host that can go without the exit
// (a web page's tab closed), when it is hidden. Returns the error word; 0
// also when the settings are the defaults and nothing was written.
int keep_info_file(Editor& ed);

}  // namespace pk

// The data directory: put in front of every name typed at the load and save
// prompts, kept in the settings block (a length byte and 28 characters) so
// that it lasts between runs.
#pragma once

#include <string>
#include <string_view>

namespace pk {

struct Editor;

// The directory in force, "" or ending in '\'. A length byte above 28 (an
// info file from elsewhere) is read as 28, so the field is never overrun.
std::string data_directory(const Editor& ed);
// The file a name given by the user stands for: the data directory in
// front of it, unless the name already says where it is (it starts with
// '\' or '/', or with a drive letter and ':').
std::string with_data_directory(const Editor& ed, const std::string& name);
// What a typed directory becomes: at most 28 bytes, ending in '\'.
std::string directory_from_input(std::string_view typed);

}  // namespace pk

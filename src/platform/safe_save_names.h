// The names the safe writer gives the files it makes: the new file beside
// a target, the copy of a target's old content in the backup directory,
// and how a later save finds each of them again.
#pragma once

#include <cstddef>
#include <string>

namespace pk {

// Leaves room for the run and the mark of a copy's name within 255 bytes.
inline constexpr size_t kBackupStemBytes = 160;

// The first `max` bytes of a UTF-8 name, never cutting a character.
std::string utf8_cut(const std::string& name, size_t max);
std::string dir_of(const std::string& path);
std::string base_of(const std::string& path);

// ".NAME.pk-MARK-": the new files of a save of NAME start so; then come
// eight random letters or digits and ".tmp".
std::string temp_prefix(const std::string& base);
std::string temp_name(const std::string& prefix);
bool is_temp_of(const std::string& entry, const std::string& prefix);

// A copy of a file's old content: NAME-YYYYMMDD-HHMMSS-PID[-N]-MARK, where
// the mark is the same for one file in every run.
std::string backup_mark(const std::string& target);
bool is_backup_of(const std::string& entry, const std::string& stem, const std::string& mark);

}  // namespace pk

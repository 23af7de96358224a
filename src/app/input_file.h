// What the command-line conversions read: a named file, or standard input
// for "-" or no name. Only a plain file, a FIFO or standard input is read,
// and never more than a map can come from, so a directory, a device or an
// endless stream is refused with a message instead of read for ever.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace pk {

enum class InputKind {
  MapFile,  // a plain file of 65,536 bytes or more is read as far as the load reads it
  Utf8Text
};

// The most bytes a conversion takes from a stream, or from a text file.
inline constexpr size_t kMapInputBytes = 65535;  // the largest map file the load reads whole
// 57 lines of 80 cells at four bytes each, with room for line ends, a
// byte-order mark and trailing blanks.
inline constexpr size_t kUtf8InputBytes = 57 * 80 * 4 * 2;

bool is_standard_stream(const std::string& name);
// The name as messages show it.
std::string input_label(const std::string& name);

// Reads all of `name` (`in` for standard input) into *bytes. False with a
// one-line message in *error (no "plotkit: " in front) when it is not a
// file to read, cannot be read, or holds more than its kind allows: then
// the message names the line where that bound was passed.
bool read_conversion_input(const std::string& name, std::istream& in, InputKind kind,
                           std::string* bytes, std::string* error);

}  // namespace pk

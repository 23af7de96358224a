#include "hosts/common/window_title.h"

#include "platform/host_names.h"
#include "platform/machine.h"
#include "platform/sjis.h"

namespace pk::win {
namespace {

// The last part of a DOS path, read by whole characters: the trail byte of
// a double-byte character may be 0x5C and is no separator.
std::string last_part(const std::string& sjis_path) {
  size_t start = 0;
  for (size_t i = 0; i < sjis_path.size();) {
    const auto b = static_cast<uint8_t>(sjis_path[i]);
    if (is_sjis_lead(b)) {
      i += 2;
      continue;
    }
    ++i;
    if (b == '\\' || b == '/' || b == ':') start = i;
  }
  return sjis_path.substr(std::min(start, sjis_path.size()));
}

}  // namespace

std::string window_title(const RecoveryCopy& sheet) {
  std::string name = sheet.map_name.empty() ? std::string() : last_part(sheet.map_name);
  if (!name.empty()) {
    const auto utf8 = sjis_name_to_utf8(name);
    name = utf8 ? *utf8 : "?";
  }
  if (name.empty() && !sheet.unsaved) return "plotkit";
  if (name.empty()) name = "untitled";
  return name + (sheet.unsaved ? "*" : "") + " — plotkit";
}

}  // namespace pk::win

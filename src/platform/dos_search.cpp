// The directory search (MS-DOS masks, the listing's order and dates) and the
// free space of a drive, for the file services.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>

#include "platform/dos_files.h"
#include "platform/host_names.h"
#include "platform/sjis.h"

namespace pk {
namespace {

// One character of a name: a Shift_JIS pair or a single byte.
size_t char_bytes(std::string_view s, size_t i) {
  return i + 1 < s.size() && is_sjis_lead(static_cast<uint8_t>(s[i])) ? 2 : 1;
}

// Equal characters; only single-byte letters fold (a trail byte is no letter).
bool same_char(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.size() == 1) return names_match_folding_ascii(a, b);
  return a == b;
}

// One field (base name or extension) of a name against the same field of a mask.
bool field_matches(std::string_view mask, std::string_view name) {
  size_t m = 0, n = 0;
  while (m < mask.size()) {
    if (mask[m] == '*') return true;
    if (n >= name.size()) {
      // Past the name's end only '?' and '*' remain true, as blanks pad a DOS field.
      for (; m < mask.size(); ++m)
        if (mask[m] != '?' && mask[m] != '*') return false;
      return true;
    }
    const size_t mb = char_bytes(mask, m), nb = char_bytes(name, n);
    if (!(mask[m] == '?' && mb == 1) && !same_char(mask.substr(m, mb), name.substr(n, nb)))
      return false;
    m += mb;
    n += nb;
  }
  return n == name.size();
}

// The base name and the extension, split at the last '.'.
void split_name(std::string_view s, std::string_view* base, std::string_view* ext, bool* dot) {
  const size_t at = s.rfind('.');
  *dot = at != std::string_view::npos;
  *base = *dot ? s.substr(0, at) : s;
  *ext = *dot ? s.substr(at + 1) : std::string_view();
}

// The order a person expects of a listing: by name without regard to case,
// then by the bytes, so that every search gives the same order.
bool listing_order(const DosFound& a, const DosFound& b) {
  const size_t n = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a.name[i]));
    const int y = std::tolower(static_cast<unsigned char>(b.name[i]));
    if (x != y) return x < y;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

}  // namespace

bool dos_mask_matches(std::string_view mask, std::string_view name) {
  std::string_view mb, me, nb, ne;
  bool mdot = false, ndot = false;
  split_name(mask, &mb, &me, &mdot);
  split_name(name, &nb, &ne, &ndot);
  // "name" and "name." are the same DOS name: an empty extension.
  return field_matches(mb, nb) && field_matches(me, ne);
}

void dos_date_time(int64_t unix_seconds, uint16_t* date, uint16_t* time) {
  const time_t t = static_cast<time_t>(unix_seconds);
  std::tm tm{};
  if (::localtime_r(&t, &tm) == nullptr || tm.tm_year < 80) {
    *date = (1 << 5) | 1;  // 1980-01-01 00:00
    *time = 0;
    return;
  }
  if (tm.tm_year > 207) {
    *date = static_cast<uint16_t>(127 << 9 | 12 << 5 | 31);  // 2107-12-31 23:59:58
    *time = static_cast<uint16_t>(23 << 11 | 59 << 5 | 29);
    return;
  }
  *date = static_cast<uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  *time = static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | std::min(tm.tm_sec, 59) / 2);
}

int DosFiles::find_first(std::string_view pattern, DosFound* found) {
  if (int e = injected(DosOp::FindFirst, pattern)) return e;
  int err = 0;
  std::string host = host_path(pattern, &err);
  if (err) return err;
  size_t slash = host.rfind('/');
  std::string dir = host.substr(0, slash + 1);
  std::string mask = host.substr(slash + 1);
  dir = resolve_existing(dir);
  // Names are matched in the editor's form, as they will be shown.
  const std::string dos_mask = utf8_name_to_sjis(mask).value_or(std::string());
  search.clear();
  search_next = 0;
  unlisted = 0;
  DIR* d = ::opendir(dir.c_str());
  if (!d)
    return errno == ENOENT || errno == ENOTDIR ? kDosPathNotFound : dos_error_from_errno(errno);
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    // A leading '.' hides a name, as the hidden attribute does on MS-DOS.
    if (name.empty() || name[0] == '.') continue;
    // A '\' in a host name would read as a directory: no DOS name reaches it.
    if (name.find('\\') != std::string::npos) continue;
    struct stat st;
    std::string full = dir;
    full += name;
    if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A name the editor cannot write down could only be chosen as another one.
    const auto sjis_name = utf8_name_to_sjis(name);
    if (!sjis_name) {
      ++unlisted;
      continue;
    }
    if (!dos_mask_matches(dos_mask, *sjis_name)) continue;
    DosFound f{*sjis_name, static_cast<uint32_t>(std::min<off_t>(st.st_size, UINT32_MAX))};
    dos_date_time(st.st_mtime, &f.date, &f.time);
    search.push_back(std::move(f));
  }
  ::closedir(d);
  std::sort(search.begin(), search.end(), listing_order);
  return find_next(found);
}

int DosFiles::find_next(DosFound* found) {
  if (search_next >= search.size()) return kDosNoMoreFiles;
  *found = search[search_next++];
  return 0;
}

int DosFiles::free_space_of_dir(const std::string& dir, uint64_t* bytes) {
  if (int e = injected(DosOp::FreeSpace, dir)) return e;
  if (free_space_override >= 0) {
    *bytes = static_cast<uint64_t>(free_space_override);
    return 0;
  }
  struct statvfs sv;
  if (::statvfs(dir.c_str(), &sv) != 0) return dos_error_from_errno(errno);
  *bytes = static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
  return 0;
}

int DosFiles::free_space_at(std::string_view path, uint64_t* bytes) {
  *bytes = 0;
  int err = 0;
  std::string host = host_path(path, &err);
  if (err) return err;
  // The file may be a link to another file system: ask where it leads.
  std::string dir;
  if (follow_links(resolve_existing(host), &dir) != 0) dir = host;
  struct stat st;
  while (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    const size_t slash = dir.find_last_of('/');
    if (slash == std::string::npos) {
      dir = ".";
      break;
    }
    dir = slash == 0 ? "/" : dir.substr(0, slash);
  }
  return free_space_of_dir(dir, bytes);
}

int DosFiles::free_space(int drive, uint64_t* bytes) {
  *bytes = 0;
  std::string dir = working_dir;
  if (drive > 0) {
    char letter = static_cast<char>('A' + drive - 1);
    auto it = drives.find(letter);
    if (it == drives.end()) return kDosPathNotFound;
    dir = it->second;
  }
  return free_space_of_dir(dir, bytes);
}

}  // namespace pk

#include "hosts/terminal/terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

namespace pk::term {
namespace {

constexpr int kBceIndex = 28;  // back_color_erase among the booleans
constexpr int kLegacyMagic = 0432, kWideMagic = 01036;
constexpr size_t kHeaderBytes = 12;

// The first bytes of the entry at `path`: the header, the names and the
// booleans take a few hundred. Only a regular file is read, so a FIFO or a
// device put in a terminfo folder cannot hold the start.
std::optional<std::string> entry_start(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> out;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::string buf(1024, '\0');
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n >= 0) {
      buf.resize(static_cast<size_t>(n));
      out = std::move(buf);
    }
  }
  ::close(fd);
  return out;
}

// A name that names a file in a terminfo folder and nothing else.
bool plain_name(const std::string& term) {
  return !term.empty() && term.size() <= 128 && term.find('/') == std::string::npos &&
         term != "." && term != "..";
}

}  // namespace

std::optional<bool> entry_erases_in_background(std::string_view bytes) {
  if (bytes.size() < kHeaderBytes) return std::nullopt;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto word = [b](int i) { return b[2 * i] | b[2 * i + 1] << 8; };
  if (word(0) != kLegacyMagic && word(0) != kWideMagic) return std::nullopt;
  const int names = word(1), booleans = word(2);
  if (booleans <= kBceIndex) return false;
  const size_t at = kHeaderBytes + static_cast<size_t>(names) + kBceIndex;
  if (at >= bytes.size()) return std::nullopt;
  return b[at] == 1;
}

std::vector<std::string> terminfo_folders() {
  std::vector<std::string> out;
  const auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
  };
  if (const std::string t = env("TERMINFO"); !t.empty()) out.push_back(t);
  if (const std::string home = env("HOME"); !home.empty()) out.push_back(home + "/.terminfo");
  const std::string dirs = env("TERMINFO_DIRS");
  for (size_t from = 0; from <= dirs.size() && !dirs.empty();) {
    size_t colon = dirs.find(':', from);
    if (colon == std::string::npos) colon = dirs.size();
    // An empty part stands for the system's folders, which come last anyway.
    if (colon > from) out.push_back(dirs.substr(from, colon - from));
    from = colon + 1;
  }
  for (const char* system : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
    out.emplace_back(system);
  return out;
}

bool erases_in_background(const std::string& term, const std::vector<std::string>& folders) {
  if (plain_name(term)) {
    char hex[3];
    static const char kDigits[] = "0123456789abcdef";
    const auto first = static_cast<unsigned char>(term[0]);
    hex[0] = kDigits[first >> 4], hex[1] = kDigits[first & 15], hex[2] = 0;
    for (const std::string& folder : folders) {
      // The first letter's folder, or its hex code's (as some systems keep them).
      for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
        const auto bytes = entry_start(folder + "/" + sub + "/" + term);
        if (!bytes) continue;
        if (const auto bce = entry_erases_in_background(*bytes)) return *bce;
      }
    }
  }
  return term.rfind("screen", 0) != 0 && term.rfind("tmux", 0) != 0;
}

}  // namespace pk::term

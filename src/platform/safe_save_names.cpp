#include "platform/safe_save_names.h"

#include <sys/random.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pk {
namespace {

constexpr size_t kTempStemBytes = 160;  // of the target's name, in the new file's name
constexpr int kRandomChars = 8;

// FNV-1a over the target's name: the same file gets the same mark in
// every run, so a later save finds what an interrupted one left.
std::string name_mark(const std::string& name) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ull;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::string random_chars() {
  constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char raw[kRandomChars];
  if (::getrandom(raw, sizeof raw, 0) != static_cast<ssize_t>(sizeof raw)) {
    // No entropy source: the exclusive create still keeps the file ours.
    for (auto& b : raw) b = static_cast<unsigned char>(std::rand());
  }
  std::string out;
  for (unsigned char b : raw) out += kAlphabet[b % 36];
  return out;
}

}  // namespace

std::string utf8_cut(const std::string& name, size_t max) {
  if (name.size() <= max) return name;
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

std::string dir_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Nobody's file is named like that, and the whole name fits 255 bytes
// however long NAME is.
std::string temp_prefix(const std::string& base) {
  return "." + utf8_cut(base, kTempStemBytes) + ".pk-" + name_mark(base) + "-";
}

std::string temp_name(const std::string& prefix) { return prefix + random_chars() + ".tmp"; }

bool is_temp_of(const std::string& entry, const std::string& prefix) {
  constexpr std::string_view kSuffix = ".tmp";
  if (entry.size() != prefix.size() + kRandomChars + kSuffix.size()) return false;
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  if (entry.compare(entry.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) return false;
  for (size_t i = prefix.size(); i < prefix.size() + kRandomChars; ++i) {
    const char c = entry[i];
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// The mark of the file's whole path finds the copies of one file again
// however many there are.
std::string backup_mark(const std::string& target) { return name_mark(target).substr(0, 8); }

bool is_backup_of(const std::string& entry, const std::string& stem, const std::string& mark) {
  const std::string tail = "-" + mark;
  return entry.size() > stem.size() + tail.size() && entry.compare(0, stem.size(), stem) == 0 &&
         entry.compare(entry.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace pk

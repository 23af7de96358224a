// A folder of a test's own under $TMPDIR (where GoogleTest puts its
// temporary files), with a name no other run takes, removed with all in it
// when the test is done: a suite leaves nothing behind in /tmp.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pk::test {

class TempFolder {
 public:
  // In `base` (ending in '/') instead of $TMPDIR when given.
  explicit TempFolder(const std::string& tag, const std::string& base = "") {
    const std::string templ =
        (base.empty() ? ::testing::TempDir() : base) + "plotkit-" + tag + "-XXXXXX";
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    if (::mkdtemp(name.data())) {
      path_ = name.data();
    } else {
      ADD_FAILURE() << "cannot make a temporary folder from " << templ;
    }
  }
  ~TempFolder() {
    std::error_code ignored;  // a folder already gone is no failure
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Empty when it could not be made.
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace pk::test

// Golden PNG images in tests/data/golden/: an image compared pixel for
// pixel with its golden file. With PLOTKIT_UPDATE_GOLDEN=1 in the
// environment the golden file is written instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "hosts/common/png_file.h"

namespace pk::test {

inline std::string golden_png_path(const std::string& name) {
  return std::string(PLOTKIT_TEST_DATA) + "/golden/" + name + ".png";
}

inline bool updating_goldens() {
  const char* v = std::getenv("PLOTKIT_UPDATE_GOLDEN");
  return v && *v && std::string(v) != "0";
}

// Where the two first differ, or the empty string when they are the same.
inline std::string image_difference(const Image& want, const Image& got) {
  if (want.width_px != got.width_px || want.height_px != got.height_px)
    return "size " + std::to_string(got.width_px) + "x" + std::to_string(got.height_px) +
           ", golden " + std::to_string(want.width_px) + "x" + std::to_string(want.height_px);
  long count = 0, first = -1;
  for (size_t i = 0; i < want.pixels.size(); ++i)
    if (want.pixels[i] != got.pixels[i]) {
      if (first < 0) first = static_cast<long>(i);
      ++count;
    }
  if (count == 0) return {};
  char buf[160];
  std::snprintf(buf, sizeof buf, "%ld pixels differ, the first at x %ld, y %ld: %06X, golden %06X",
                count, first % want.width_px, first / want.width_px, got.pixels[first],
                want.pixels[first]);
  return buf;
}

inline void expect_golden(const Image& got, const std::string& name) {
  const std::string path = golden_png_path(name);
  std::string error;
  if (updating_goldens()) {
    ASSERT_TRUE(write_png(path, got, &error)) << error;
    return;
  }
  Image want;
  ASSERT_TRUE(read_png(path, &want, &error))
      << error << " (PLOTKIT_UPDATE_GOLDEN=1 writes the golden images)";
  const std::string diff = image_difference(want, got);
  if (!diff.empty()) {
    const std::string actual = std::string(::testing::TempDir()) + name + ".actual.png";
    write_png(actual, got, &error);
    ADD_FAILURE() << name << ": " << diff << " (this image: " << actual << ")";
  }
}

}  // namespace pk::test

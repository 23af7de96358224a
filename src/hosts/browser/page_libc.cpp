// What the page's C library lacks that the platform uses: getrandom, for
// the unpredictable names of the safe writer's new files, from the
// browser's random source through getentropy.
#include <cstddef>
// (sys/random.h uses size_t without defining it.)
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>

extern "C" ssize_t getrandom(void* buf, size_t len, unsigned) {
  auto* out = static_cast<unsigned char*>(buf);
  for (size_t done = 0; done < len;) {
    const size_t n = std::min<size_t>(len - done, 256);  // getentropy's limit
    if (getentropy(out + done, n) != 0) return -1;
    done += n;
  }
  return static_cast<ssize_t>(len);
}

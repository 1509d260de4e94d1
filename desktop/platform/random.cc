/*
 * Calls getrandom until the span is full, since one call may return fewer bytes than asked or be
 * interrupted.
 */
#include "desktop/platform/random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace tr {

std::expected<void, std::string> fill_random(std::span<uint8_t> out) {
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::string("getrandom: ") + std::strerror(errno));
    }
    // A short read advances past the bytes already filled.
    done += static_cast<size_t>(n);
  }
  return {};
}

}  // namespace tr

/*
 * Gives every caller the same atomic flag, created at zero on first use.
 */
#include "desktop/services/startup_blocked.h"

namespace tr {

std::atomic<uint8_t>& startup_blocked() {
  static std::atomic<uint8_t> flag{0};
  return flag;
}

}  // namespace tr

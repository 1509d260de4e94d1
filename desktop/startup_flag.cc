/*
 * One process-wide flag, zero until set, that `resolve_db_path` checks first.
 */
#include "desktop/startup_flag.h"

namespace tr {

std::atomic<uint8_t>& startup_blocked() {
  static std::atomic<uint8_t> flag{0};
  return flag;
}

}  // namespace tr

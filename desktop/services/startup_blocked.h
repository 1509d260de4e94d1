// The process-wide start-up-blocked flag: set by the setup hook when another copy runs,
// cleared by the retry that finds none; every database path is refused while it is set.
#pragma once

#include <atomic>
#include <cstdint>

namespace tr {

std::atomic<uint8_t>& startup_blocked();

}  // namespace tr

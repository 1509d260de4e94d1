// The single-instance decision made atomic: a lock file in the application-data folder whose
// holder is the one running copy of the program.
#pragma once

#include <filesystem>
#include <string_view>

#include "desktop/app.h"

namespace tr {

// The lock file's name in the application-data folder.
inline constexpr std::string_view kInstanceLockName = "tallyroost.lock";

// True when this process may use the database: it holds (or now takes) the running copy's lock,
// and the guard finds no other copy of the program that is not waiting on the same lock file
// (such a copy, an older build say, is running without it). False when another copy holds the
// lock or such a copy runs; the lock is then not held. Copies that start at the same moment
// decide one after another under a second, short lock, so exactly one of them runs. Without a
// usable lock file the guard's look at the process list decides alone. Thread-safe; the lock
// is held until the process ends.
[[nodiscard]] bool claim_single_instance(const App& app);

}  // namespace tr

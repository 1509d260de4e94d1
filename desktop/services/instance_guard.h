// The single-instance guard: which other copies of the program run now, and ending them.
// A copy is recognised by the name of its executable file; each call takes a fresh look.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/platform/processes.h"

namespace tr {

// Names that count as this program whatever the running file is called, already normalised.
inline constexpr std::string_view kFixedProgramNames[] = {"tallyroost-desk", "tallyroost"};

// Unicode default full lower-casing (final sigma included), then a trailing ".exe" removed.
// Invalid UTF-8 becomes U+FFFD first.
[[nodiscard]] std::string normalize_exe_name(std::string_view name);

// True when the process's file name normalises to `own_name` or to one of the fixed names.
[[nodiscard]] bool is_same_program(std::string_view own_name, std::string_view file_name);

// The ids of the other running copies: same real user, a readable non-empty executable name that
// is this program's; never this process. Order carries no meaning. Never fails.
[[nodiscard]] std::vector<pid_t> find_other_copies();

// The next id of `ids` from `position` on that `snapshot` lists as present and not a zombie, or
// none when the list is exhausted. `position` moves past every id looked at.
[[nodiscard]] std::optional<pid_t> next_live_copy(std::span<const pid_t> ids, size_t& position,
                                                  const ProcessSnapshot& snapshot);

// How long ending the other copies waits for them: the deadline after which they are killed, and
// the pause between two looks.
struct EndCopiesWaits {
  std::chrono::milliseconds deadline{5000};
  std::chrono::milliseconds pause{200};
};

// Ends every other copy: SIGTERM, then passes every `pause`; at the deadline one SIGKILL round.
// True when none remains, false when one outlived the last attempt. Blocks for up to a little more
// than the deadline.
[[nodiscard]] bool end_other_copies(const EndCopiesWaits& waits = {});

}  // namespace tr
